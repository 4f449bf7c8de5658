/*
 * Pins down how GameDataSave lays typed values out as entries in PlayerPrefs. Each test writes
 * through one of the two and reads through the other, so it checks the stored key names as well as
 * the round trip. Scalars other than booleans keep their key; booleans, arrays, vectors and
 * quaternions add a type suffix, and arrays also store a count. Changing a suffix would make
 * values that are already saved unreadable, so the literal keys here are a contract.
 */
#include "data/game_data_save.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"

namespace {

using engine::PlayerPrefs;

// store_ owns the store and PlayerPrefs is only given a raw pointer, so TearDown clears that
// pointer before the member is destroyed. Each test has a fresh fixture and therefore starts with
// an empty store.
class TypedStore : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(store_.get()); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    std::unique_ptr<engine::SettingsStore> store_ = engine::SettingsStore::InMemory();
};

TEST_F(TypedStore, BooleansAreTextUnderTheBoolSuffix) {
    EXPECT_FALSE(GameDataSave::GetBool("IsMuteSoundEffct"));
    GameDataSave::SetBool("IsMuteSoundEffct", true);
    EXPECT_EQ(PlayerPrefs::GetString("IsMuteSoundEffctBool", "<none>"), "True");
    EXPECT_FALSE(PlayerPrefs::HasKey("IsMuteSoundEffct"));
    EXPECT_TRUE(GameDataSave::GetBool("IsMuteSoundEffct"));
    GameDataSave::SetBool("IsMuteSoundEffct", false);
    EXPECT_EQ(PlayerPrefs::GetString("IsMuteSoundEffctBool", "<none>"), "False");
    EXPECT_FALSE(GameDataSave::GetBool("IsMuteSoundEffct"));

    // Surrounding white space and letter case do not matter, but the rest must be exactly "true".
    // Everything else reads as false, including "1", "yes" and a blank inside the word.
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{" TRUE \t", true}, {"true", true}, {"tRuE", true}, {"\nTrue", true}, {"False", false},
                 {"1", false},       {"yes", false}, {"", false},    {"truex", false}, {"t rue", false}};
    for (const Case& c : cases) {
        // Writes the suffixed key directly, since SetBool can only produce "True" and "False".
        PlayerPrefs::SetString("kBool", c.text);
        EXPECT_EQ(GameDataSave::GetBool("k"), c.value) << '"' << c.text << '"';
    }
    // A boolean and a string under the same key do not collide.
    GameDataSave::SetString("same", "text");
    // This goes to "sameBool", while the string stays under "same".
    GameDataSave::SetBool("same", true);
    EXPECT_EQ(GameDataSave::GetString("same"), "text");
    EXPECT_TRUE(GameDataSave::GetBool("same"));
}

TEST_F(TypedStore, PlainValuesPassStraightThrough) {
    EXPECT_EQ(GameDataSave::GetString("s"), "");
    EXPECT_EQ(GameDataSave::GetFloat("f"), 0.0f);
    // The fallback 17 applies only while the key is missing; after SetInt the same call gives -4.
    EXPECT_EQ(GameDataSave::GetInt("i", 17), 17);
    GameDataSave::SetString("s", "v");
    GameDataSave::SetFloat("f", 2.5f);
    GameDataSave::SetInt("i", -4);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("i"), -4);
    EXPECT_EQ(GameDataSave::GetInt("i", 17), -4);
}

TEST_F(TypedStore, IntArrayKeysAndCountAfterElements) {
    // Element i goes under key + "IntArray" + i, and the count under the same name without a
    // number. {7, 9} therefore makes three entries: 7, 9 and the count 2.
    GameDataSave::SetIntArray("score", {7, 9});
    EXPECT_EQ(PlayerPrefs::GetInt("scoreIntArray0", -1), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("scoreIntArray1", -1), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("scoreIntArray", -1), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("scoreIntArray2"));
    EXPECT_EQ(GameDataSave::GetIntArray("score"), (std::vector<int>{7, 9}));

    // Twelve elements are enough to reach indexes with two digits.
    std::vector<int> twelve(12);
    for (int i = 0; i < 12; ++i)
        twelve[static_cast<size_t>(i)] = 100 + i;
    GameDataSave::SetIntArray("big", twelve);
    EXPECT_EQ(PlayerPrefs::GetInt("bigIntArray10", -1), 110);  // two digits, no padding
    EXPECT_EQ(PlayerPrefs::GetInt("bigIntArray11", -1), 111);
    EXPECT_FALSE(PlayerPrefs::HasKey("bigIntArray010"));
    EXPECT_EQ(GameDataSave::GetIntArray("big"), twelve);
}

TEST_F(TypedStore, ShorterArrayLeavesOldElementsButReadsItsCount) {
    GameDataSave::SetIntArray("k", {1, 2, 3});
    // Rewrites element 0 and the count only. The store then holds 5, 2, 3 with count 1, and
    // reading stops after the 5.
    GameDataSave::SetIntArray("k", {5});
    EXPECT_EQ(GameDataSave::GetIntArray("k"), std::vector<int>{5});
    EXPECT_EQ(PlayerPrefs::GetInt("kIntArray1", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("kIntArray2", -1), 3);
}

TEST_F(TypedStore, EmptyOrMissingArraysReadAsOneEmptyElement) {
    // A caller cannot tell a missing array from a stored empty one, or from a stored {0}, by the
    // result alone.
    EXPECT_EQ(GameDataSave::GetIntArray("never"), std::vector<int>{0});
    GameDataSave::SetIntArray("empty", {});
    // The count is really written as 0; a missing entry would give the fallback -1.
    EXPECT_EQ(PlayerPrefs::GetInt("emptyIntArray", -1), 0);
    EXPECT_EQ(GameDataSave::GetIntArray("empty"), std::vector<int>{0});

    EXPECT_EQ(GameDataSave::GetFloatArray("never"), std::vector<float>{0.0f});
    GameDataSave::SetFloatArray("emptyF", {});
    EXPECT_EQ(GameDataSave::GetFloatArray("emptyF"), std::vector<float>{0.0f});

    auto none = GameDataSave::GetStringArray("never");
    ASSERT_EQ(none.size(), 1u);
    // For strings the single element is an empty optional, so it does differ from a stored "".
    EXPECT_FALSE(none[0].has_value());
    GameDataSave::SetStringArray("emptyS", {});
    auto emptyS = GameDataSave::GetStringArray("emptyS");
    ASSERT_EQ(emptyS.size(), 1u);
    EXPECT_FALSE(emptyS[0].has_value());

    // A negative count (written outside the facade) reads like no array.
    PlayerPrefs::SetInt("negIntArray", -3);
    EXPECT_EQ(GameDataSave::GetIntArray("neg"), std::vector<int>{0});
}

TEST_F(TypedStore, FloatAndStringArrays) {
    // Both numbers are exact in binary, so they can be compared without a tolerance.
    GameDataSave::SetFloatArray("f", {1.5f, -2.25f});
    EXPECT_EQ(PlayerPrefs::GetFloat("fFloatArray0"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("fFloatArray1"), -2.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("fFloatArray", -1), 2);
    EXPECT_EQ(GameDataSave::GetFloatArray("f"), (std::vector<float>{1.5f, -2.25f}));

    GameDataSave::SetStringArray("names", {"a", "", "c"});
    EXPECT_EQ(PlayerPrefs::GetString("namesStringArray2"), "c");
    EXPECT_EQ(PlayerPrefs::GetInt("namesStringArray", -1), 3);
    auto names = GameDataSave::GetStringArray("names");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "a");
    // An empty string in the middle is a real value: it keeps its place and has content, unlike
    // the nullopt above.
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "c");

    // A count beyond the stored elements reads the missing ones as empty values.
    PlayerPrefs::SetInt("namesStringArray", 4);
    auto longer = GameDataSave::GetStringArray("names");
    ASSERT_EQ(longer.size(), 4u);
    // Once the count is positive, a missing element reads as "" and not as nullopt. Only an empty
    // or missing array gives nullopt.
    EXPECT_EQ(longer[3], std::optional<std::string>(""));
    PlayerPrefs::SetInt("fFloatArray", 3);
    EXPECT_EQ(GameDataSave::GetFloatArray("f"), (std::vector<float>{1.5f, -2.25f, 0.0f}));
}

TEST_F(TypedStore, CountEntryCollidesWithAPlainIntegerOfThatName) {
    PlayerPrefs::SetInt("xIntArray", 2);  // a plain integer that happens to have the count's name
    // The 2 is taken as the count, and both missing elements read as 0. One zero would mean the
    // entry had been ignored. Names ending in an array suffix are therefore best left to the array
    // functions.
    EXPECT_EQ(GameDataSave::GetIntArray("x"), (std::vector<int>{0, 0}));
}

TEST_F(TypedStore, VectorsAndQuaternionsComponentByComponent) {
    // Each component has its own float entry: key, type name, then the axis letter.
    GameDataSave::SetVector2("v2", {1, 2});
    EXPECT_EQ(PlayerPrefs::GetFloat("v2Vector2X"), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("v2Vector2Y"), 2.0f);
    EXPECT_EQ(GameDataSave::GetVector2("v2"), engine::Vector2(1, 2));

    GameDataSave::SetVector3("pos", {3, -4, 5.5f});
    EXPECT_EQ(PlayerPrefs::GetFloat("posVector3X"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("posVector3Y"), -4.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("posVector3Z"), 5.5f);
    EXPECT_EQ(GameDataSave::GetVector3("pos"), engine::Vector3(3, -4, 5.5f));

    GameDataSave::SetQuaternion("rot", {0.1f, 0.2f, 0.3f, 0.9f});
    // 0.1f has no exact binary form, but the same float goes in and comes out, so exact comparison
    // holds.
    for (auto [suffix, v] : {std::pair{"X", 0.1f}, {"Y", 0.2f}, {"Z", 0.3f}, {"W", 0.9f}})
        EXPECT_EQ(PlayerPrefs::GetFloat(std::string("rotQuaternion") + suffix), v) << suffix;
    engine::Quaternion q = GameDataSave::GetQuaternion("rot");
    EXPECT_EQ(q.x, 0.1f);
    EXPECT_EQ(q.w, 0.9f);

    // Missing components read as 0, and so does w. An identity rotation has w = 1, so a key that
    // was never saved does not read as "no rotation".
    engine::Quaternion never = GameDataSave::GetQuaternion("never");
    EXPECT_EQ(never.x, 0.0f);
    EXPECT_EQ(never.y, 0.0f);
    EXPECT_EQ(never.z, 0.0f);
    EXPECT_EQ(never.w, 0.0f);  // not the identity
    EXPECT_EQ(GameDataSave::GetVector3("never"), engine::Vector3::zero());
}

}  // namespace
