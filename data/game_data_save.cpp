/*
 * Maps typed values onto the integer, float and string entries of PlayerPrefs. Plain strings,
 * floats and ints go under the caller's key itself, while the other kinds add a suffix that names
 * the type. Arrays are spread over one entry per element plus a count entry, which the readers
 * fetch first to know how far to go. The setter and getter of a kind must build identical keys,
 * because a mismatch is not reported and simply reads as the default.
 */
#include "data/game_data_save.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

namespace {

// For the caller's key "lv", an int array keeps its count in "lvIntArray" and its elements in
// "lvIntArray0", "lvIntArray1" and so on.
std::string Element(const std::string& countKey, int i) {
    return countKey + std::to_string(i);
}

// The count of a stored array; 0 for a missing or negative one (a negative
// count can only come from outside this facade), cut at the read limit.
int ReadCount(const std::string& countKey) {
    const int n = PlayerPrefs::GetInt(countKey, 0);
    if (n <= 0) return 0;
    // The limit is 1 << 20 = 1048576, so a count of 2000000 is read as 1048576. This bounds both
    // the vector the callers allocate and the number of lookups that follow.
    if (n > GameDataSave::kMaxArrayRead) {
        engine::log::Warn("GameDataSave: '{}' claims {} elements; reading the first {}", countKey, n,
                          GameDataSave::kMaxArrayRead);
        return GameDataSave::kMaxArrayRead;
    }
    return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size check must come first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, and char may be signed,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The result is a view into the caller's text and must not outlive it. Text made up of blanks
// shrinks to an empty view, where the empty() checks keep front() and back() from being called.
std::string_view Trimmed(std::string_view s) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

void GameDataSave::SetBool(const std::string& key, bool value) {
    PlayerPrefs::SetString(key + "Bool", value ? "True" : "False");
}

bool GameDataSave::GetBool(const std::string& key) {
    // Held in a local because Trimmed returns a view into it; " True " is cut to "True" and then
    // matches.
    const std::string text = PlayerPrefs::GetString(key + "Bool", "");
    return EqualsNoCase(Trimmed(text), "true");
}

void GameDataSave::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
}
std::string GameDataSave::GetString(const std::string& key) {
    return PlayerPrefs::GetString(key, "");
}
void GameDataSave::SetFloat(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
}
float GameDataSave::GetFloat(const std::string& key) {
    return PlayerPrefs::GetFloat(key, 0.0f);
}
void GameDataSave::SetInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}
int GameDataSave::GetInt(const std::string& key, int vDef) {
    // Here the caller picks the default, so a missing entry can be told from a stored 0 by passing
    // a value that is never saved, such as -1.
    return PlayerPrefs::GetInt(key, vDef);
}

// Array writes: elements first, in ascending order, then the count. Entries of
// a longer array written earlier stay in the store; the count bounds the read.
void GameDataSave::SetIntArray(const std::string& key, const std::vector<int>& value) {
    // The type in the suffix lets an int array and a float array saved under the same key exist
    // side by side.
    const std::string k = key + "IntArray";
    for (size_t i = 0; i < value.size(); ++i)
        PlayerPrefs::SetInt(Element(k, static_cast<int>(i)), value[i]);
    // Saving {7, 8} over {1, 2, 3} leaves the old 3 in element 2, but the count is now 2 and the
    // reader stops before it. An empty vector writes just the count 0.
    PlayerPrefs::SetInt(k, static_cast<int>(value.size()));
}

std::vector<int> GameDataSave::GetIntArray(const std::string& key) {
    const std::string k = key + "IntArray";
    const int n = ReadCount(k);
    // The result is never empty, so callers may use element 0 without a size check. The price is
    // that an empty array, a missing one and a stored {0} all read the same.
    if (n == 0) return {0};
    std::vector<int> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = PlayerPrefs::GetInt(Element(k, i), 0);
    return out;
}

void GameDataSave::SetFloatArray(const std::string& key, const std::vector<float>& value) {
    const std::string k = key + "FloatArray";
    for (size_t i = 0; i < value.size(); ++i)
        PlayerPrefs::SetFloat(Element(k, static_cast<int>(i)), value[i]);
    // The count is an integer entry for float arrays too, because ReadCount fetches it with
    // GetInt.
    PlayerPrefs::SetInt(k, static_cast<int>(value.size()));
}

std::vector<float> GameDataSave::GetFloatArray(const std::string& key) {
    const std::string k = key + "FloatArray";
    const int n = ReadCount(k);
    if (n == 0) return {0.0f};
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = PlayerPrefs::GetFloat(Element(k, i), 0.0f);
    return out;
}

void GameDataSave::SetStringArray(const std::string& key, const std::vector<std::string>& value) {
    const std::string k = key + "StringArray";
    for (size_t i = 0; i < value.size(); ++i)
        PlayerPrefs::SetString(Element(k, static_cast<int>(i)), value[i]);
    PlayerPrefs::SetInt(k, static_cast<int>(value.size()));
}

std::vector<std::optional<std::string>> GameDataSave::GetStringArray(const std::string& key) {
    const std::string k = key + "StringArray";
    const int n = ReadCount(k);
    // nullopt sets a missing or empty array apart from a stored array with one empty string, which
    // reads as "".
    if (n == 0) return {std::nullopt};
    std::vector<std::optional<std::string>> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = PlayerPrefs::GetString(Element(k, i), "");
    return out;
}

void GameDataSave::SetVector2(const std::string& key, engine::Vector2 value) {
    PlayerPrefs::SetFloat(key + "Vector2X", value.x);
    PlayerPrefs::SetFloat(key + "Vector2Y", value.y);
}

engine::Vector2 GameDataSave::GetVector2(const std::string& key) {
    // Each component is an entry of its own with its own default, so if only X was stored as 2 the
    // result is (2, 0).
    const float x = PlayerPrefs::GetFloat(key + "Vector2X", 0.0f);
    const float y = PlayerPrefs::GetFloat(key + "Vector2Y", 0.0f);
    return {x, y};
}

void GameDataSave::SetVector3(const std::string& key, engine::Vector3 value) {
    // The 3 in the suffix keeps these entries apart from a Vector2 under the same key:
    // "posVector3X" against "posVector2X".
    PlayerPrefs::SetFloat(key + "Vector3X", value.x);
    PlayerPrefs::SetFloat(key + "Vector3Y", value.y);
    PlayerPrefs::SetFloat(key + "Vector3Z", value.z);
}

engine::Vector3 GameDataSave::GetVector3(const std::string& key) {
    const float x = PlayerPrefs::GetFloat(key + "Vector3X", 0.0f);
    const float y = PlayerPrefs::GetFloat(key + "Vector3Y", 0.0f);
    const float z = PlayerPrefs::GetFloat(key + "Vector3Z", 0.0f);
    return {x, y, z};
}

void GameDataSave::SetQuaternion(const std::string& key, engine::Quaternion value) {
    // Components are stored as given, without normalising, so the reader returns what the caller
    // passed in.
    PlayerPrefs::SetFloat(key + "QuaternionX", value.x);
    PlayerPrefs::SetFloat(key + "QuaternionY", value.y);
    PlayerPrefs::SetFloat(key + "QuaternionZ", value.z);
    PlayerPrefs::SetFloat(key + "QuaternionW", value.w);
}

engine::Quaternion GameDataSave::GetQuaternion(const std::string& key) {
    // When nothing was stored, the result has length 0 and cannot be normalised, so callers that
    // may read an unsaved key have to handle it.
    const float x = PlayerPrefs::GetFloat(key + "QuaternionX", 0.0f);
    const float y = PlayerPrefs::GetFloat(key + "QuaternionY", 0.0f);
    const float z = PlayerPrefs::GetFloat(key + "QuaternionZ", 0.0f);
    const float w = PlayerPrefs::GetFloat(key + "QuaternionW", 0.0f);
    return {x, y, z, w};
}
