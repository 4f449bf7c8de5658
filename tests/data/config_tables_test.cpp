/*
 * Checks the path from table files to typed values. DataGroup reads a JSON file into rows keyed by
 * the integer MAIN_KEY, DataOneLine converts a cell when it is asked for, DataManager serves the
 * level table from such rows, and JsonHelper holds the tolerant number parsing and object
 * conversion. The fixture gives each test its own resource root, into which the test writes its
 * tables before loading them. A group loads once, so reading another table takes a new DataGroup.
 */
#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "data/data_group.h"
#include "data/data_manager.h"
#include "data/json_helper.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {

// A resource root of its own per test, with table files written into it.
class Tables : public ::testing::Test {
protected:
    // The folder must exist before the world takes it as its root. DataManager is a singleton, so
    // it is reset here to keep out rows loaded by an earlier test.
    void SetUp() override {
        root = fs::temp_directory_path() / ("lifespan-tables-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        world = std::make_unique<engine::testing::TestWorld>(engine::testing::TestWorldOptions(0.02f, 0.02f, root.string()));
        DataManager::ResetInstance();
    }
    // The singleton and the world are dropped first, while the files they were using still exist.
    void TearDown() override {
        DataManager::ResetInstance();
        world.reset();
        fs::remove_all(root);
    }
    std::unique_ptr<engine::testing::TestWorld> world;
    // Binary mode keeps the bytes as given on each platform, without line end conversion.
    void Put(const std::string& rel, const std::string& text) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root;
};

// The three keys are written as a number, as a string, and as a string with spaces and a plus
// sign. The second row mixes numbers and strings within its arrays to exercise the conversion of
// elements.
const char* kLevels = R"([
  {"MAIN_KEY": 100001, "filePath": "Level/level01"},
  {"MAIN_KEY": "100002", "filePath": "Level/level02", "speed": 1.50, "big": 2e3,
   "ints": [1, "2", -3], "floats": ["0.5", 1e-1], "names": ["a", 7, "c"], "empty": []},
  {"MAIN_KEY": " +100003 ", "filePath": "Level/level03"}
])";

}  // namespace

TEST_F(Tables, LevelDataWithoutFolderReadsGameConfigDataJsonTxt) {
    Put("GameConfigData/LevelData.json.txt", kLevels);
    DataGroup g;
    // An empty folder stands for the default place: GameConfigData/, the name, then .json.txt.
    EXPECT_TRUE(g.Load("LevelData", ""));
    EXPECT_TRUE(g.isLoad);
    EXPECT_EQ(g.GetDataCount(), 3);
    ASSERT_NE(g.GetData(100001), nullptr);
    // Number and string keys, with white space and a sign, give the same kind of key.
    EXPECT_NE(g.GetData(100002), nullptr);
    EXPECT_NE(g.GetData(100003), nullptr);
    EXPECT_EQ(g.GetData(100004), nullptr);
}

TEST_F(Tables, FolderFormReadsFolderPlusNameTxt) {
    Put("Config/Enemy.txt", R"([{"MAIN_KEY": 1, "hp": "30"}])");
    // A decoy: with a folder given, the ending is plain .txt, so key 2 must not turn up.
    Put("Config/Enemy.json.txt", R"([{"MAIN_KEY": 2}])");
    DataGroup g;
    ASSERT_TRUE(g.Load("Enemy", "Config/"));
    ASSERT_NE(g.GetData(1), nullptr);
    EXPECT_EQ(g.GetData(1)->GetInt("hp"), 30);
    EXPECT_EQ(g.GetData(2), nullptr);
}

TEST_F(Tables, SecondLoadChangesNothingEvenWithAnotherName) {
    Put("GameConfigData/LevelData.json.txt", kLevels);
    Put("GameConfigData/Other.json.txt", R"([{"MAIN_KEY": 5}])");
    DataGroup g;
    g.Load("LevelData");
    // The group is already loaded, so the name is not even looked at; key 5 exists only in the
    // other table.
    g.Load("Other");
    EXPECT_EQ(g.GetDataCount(), 3);
    EXPECT_EQ(g.GetData(5), nullptr);
}

TEST_F(Tables, CellsAreReadFromTheTextAsWritten) {
    Put("GameConfigData/LevelData.json.txt", kLevels);
    DataGroup g;
    g.Load("LevelData");
    const DataOneLine* row = g.GetData(100002);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 100002);
    EXPECT_EQ(row->GetString("filePath"), "Level/level02");
    EXPECT_EQ(row->GetString("speed"), "1.50");  // the number's characters, not a reformatted value
    EXPECT_EQ(row->GetString("big"), "2e3");
    EXPECT_FLOAT_EQ(row->GetFloat("speed"), 1.5f);
    EXPECT_FLOAT_EQ(row->GetFloat("big"), 2000.0f);
    EXPECT_EQ(row->GetInt("MAIN_KEY"), 100002);
    EXPECT_EQ(row->GetString("missing"), "");
    EXPECT_EQ(row->GetInt("missing"), 0);
    EXPECT_EQ(row->GetFloat("missing"), 0.0f);

    // Elements are converted one by one as single cells are, so the string "2" counts as the
    // number 2.
    EXPECT_EQ(row->GetIntArray("ints"), (std::vector<int>{1, 2, -3}));
    auto floats = row->GetFloatArray("floats");
    ASSERT_TRUE(floats);
    EXPECT_FLOAT_EQ((*floats)[0], 0.5f);
    EXPECT_FLOAT_EQ((*floats)[1], 0.1f);
    EXPECT_EQ(row->GetStringArray("names"), (std::vector<std::string>{"a", "7", "c"}));
    // No array at all (not an empty one) for [] and for a missing member.
    EXPECT_FALSE(row->GetIntArray("empty").has_value());
    EXPECT_FALSE(row->GetStringArray("empty").has_value());
    EXPECT_FALSE(row->GetFloatArray("missing").has_value());
    EXPECT_FALSE(row->GetIntArray("filePath").has_value());  // a scalar has no elements
}

TEST_F(Tables, NonNumericCellReadsZeroWithALogLine) {
    // Each of these cells fails for its own reason: letters, a comma instead of a decimal point,
    // and a value above 2147483647, which reads as zero and does not wrap round. Each read logs
    // one line.
    Put("GameConfigData/T.json.txt", R"([{"MAIN_KEY": 1, "n": "abc", "f": "1,5", "big": 99999999999}])");
    DataGroup g;
    g.Load("T");
    const DataOneLine* row = g.GetData(1);
    ASSERT_NE(row, nullptr);
    engine::log::Capture cap;
    EXPECT_EQ(row->GetInt("n"), 0);
    EXPECT_EQ(row->GetFloat("f"), 0.0f);
    EXPECT_EQ(row->GetInt("big"), 0);  // outside 32 bits
    EXPECT_EQ(cap.Count("is not"), 3u);
}

TEST_F(Tables, ByteOrderMarkIsHonoured) {
    // The mark's three bytes stand before the opening bracket, and all rows must still be found.
    Put("GameConfigData/LevelData.json.txt", std::string("\xEF\xBB\xBF") + kLevels);
    DataGroup g;
    EXPECT_TRUE(g.Load("LevelData"));
    EXPECT_EQ(g.GetDataCount(), 3);
}

TEST_F(Tables, ObjectRootTakesItsMemberValuesAsRows) {
    // The member names "x" and "y" play no part; the rows are keyed 7 and 8 by their MAIN_KEY.
    Put("GameConfigData/T.json.txt", R"({"x": {"MAIN_KEY": 7, "v": "a"}, "y": {"MAIN_KEY": 8, "v": "b"}})");
    DataGroup g;
    EXPECT_TRUE(g.Load("T"));
    ASSERT_EQ(g.GetDataCount(), 2);
    EXPECT_EQ(g.GetData(8)->GetString("v"), "b");
}

TEST_F(Tables, BrokenTablesKeepTheRowsBeforeTheFaultAndNeverCrash) {
    // The text is parsed as a whole before rows are taken, so a syntax error leaves none, even
    // after a good first row. A fault in a row stops the reading there: with keys 1, none, 3 only
    // the first row stays. Keys 1, 2, "1", 4 leave two rows, because the string "1" equals the
    // number 1 and key 4 is never reached. The key 2147483648 is one above the 32-bit range.
    struct Case {
        const char* name;
        const char* text;
        int rows;
        const char* logged;
    } cases[] = {
        {"malformed", R"([{"MAIN_KEY": 1}, )", 0, "not valid JSON"},
        {"not json", "hello", 0, "not valid JSON"},
        {"empty file", "", 0, "not valid JSON"},
        {"scalar root", "42", 0, "neither an array"},
        {"row without key", R"([{"MAIN_KEY": 1}, {"x": 2}, {"MAIN_KEY": 3}])", 1, "no integer"},
        {"key not integer", R"([{"MAIN_KEY": 1}, {"MAIN_KEY": "1.5"}, {"MAIN_KEY": 3}])", 1, "no integer"},
        {"key out of range", R"([{"MAIN_KEY": 1}, {"MAIN_KEY": 2147483648}])", 1, "no integer"},
        {"key is an array", R"([{"MAIN_KEY": [1]}])", 0, "no integer"},
        {"row not an object", R"([{"MAIN_KEY": 1}, 5])", 1, "no integer"},
        {"duplicate key",
         R"([{"MAIN_KEY": 1, "v": "first"}, {"MAIN_KEY": 2}, {"MAIN_KEY": "1"}, {"MAIN_KEY": 4}])", 2,
         "repeats the key 1"},
        {"too deep", nullptr, 0, "deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null text stands for the generated case: 100001 nested arrays, which are valid JSON
        // and are turned down for their depth alone.
        std::string text = c.text ? c.text : "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
        Put("GameConfigData/T.json.txt", text);
        engine::log::Capture cap;
        DataGroup g;
        EXPECT_FALSE(g.Load("T"));
        // The flag says that a load was attempted, not that it succeeded.
        EXPECT_TRUE(g.isLoad);
        EXPECT_EQ(g.GetDataCount(), c.rows);
        EXPECT_TRUE(cap.Contains(c.logged));
        if (c.rows >= 1) {
            EXPECT_NE(g.GetData(1), nullptr);
        }
    }
    // The first text recorded under a repeated key is the one kept.
    Put("GameConfigData/T.json.txt", R"([{"MAIN_KEY": 1, "v": "first"}, {"MAIN_KEY": 1, "v": "second"}])");
    DataGroup g;
    g.Load("T");
    EXPECT_EQ(g.GetData(1)->GetString("v"), "first");
}

TEST_F(Tables, MissingTableTracesOnTheIoChannelAndIsNotRetried) {
    engine::log::Capture cap;
    DataGroup g;
    EXPECT_FALSE(g.Load("Nope"));
    EXPECT_TRUE(cap.Contains("[IO]\tunsupport file type, name = GameConfigData/Nope.json.txt"));
    EXPECT_TRUE(g.isLoad);
    EXPECT_EQ(g.GetDataCount(), 0);
    // The table now exists, so a second attempt would find its row if one were made.
    Put("GameConfigData/Nope.json.txt", R"([{"MAIN_KEY": 1}])");
    g.Load("Nope");  // a failed load is not retried
    EXPECT_EQ(g.GetDataCount(), 0);
}

TEST_F(Tables, PathsThatLeaveTheResourceRootAreRefused) {
    // The file really exists, one level above the root, so the failure below is due to the path
    // and not to a missing file.
    Put("../outside.txt", R"([{"MAIN_KEY": 1}])");
    engine::log::Capture cap;
    DataGroup g;
    EXPECT_FALSE(g.Load("outside", "../"));
    EXPECT_EQ(g.GetDataCount(), 0);
    EXPECT_TRUE(cap.Contains("refused"));
    EXPECT_TRUE(cap.Contains("[IO]\tunsupport file type, name = ../outside.txt"));
    EXPECT_FALSE(DataGroup::IsHaveFile("outside", "../"));
    // It lies outside the root, where TearDown would not remove it.
    fs::remove(root.parent_path() / "outside.txt");
}

TEST_F(Tables, IsHaveFileTestsTheTxtNameCutAtItsFirstDot) {
    Put("GameConfigData/LevelData.json.txt", kLevels);
    // GameConfigData/LevelData.txt + cut at "." = GameConfigData/LevelData: not the .json table.
    EXPECT_FALSE(DataGroup::IsHaveFile("LevelData", ""));
    // With a file whose name is just the table name and .txt, the same question is answered with
    // yes.
    Put("GameConfigData/LevelData.txt", "[]");
    EXPECT_TRUE(DataGroup::IsHaveFile("LevelData", ""));
    Put("Config/Enemy.txt", "[]");
    EXPECT_TRUE(DataGroup::IsHaveFile("Enemy", "Config/"));
    EXPECT_FALSE(DataGroup::IsHaveFile("Boss", "Config/"));
}

TEST_F(Tables, DataManagerLoadsLevelDataOnFirstUse) {
    Put("GameConfigData/LevelData.json.txt", kLevels);
    engine::log::Capture cap;
    DataManager& m = DataManager::instance();
    EXPECT_EQ(&m, &DataManager::instance());
    // Nothing has called InitData() yet; getting the instance and asking it is enough to have the
    // table loaded.
    EXPECT_EQ(m.getMaxLevelNum(), 3);
    // Level 1 gives the row keyed 100001. A level without a row, such as 9 below, gives an empty
    // path.
    EXPECT_EQ(m.getMapFilePath(1), "Level/level01");
    EXPECT_TRUE(cap.Contains("path=Level/level01"));
    EXPECT_EQ(m.getMapFilePath(3), "Level/level03");
    EXPECT_EQ(m.getMapFilePath(9), "");
    m.InitData();  // once only
    EXPECT_EQ(m.getMaxLevelNum(), 3);
}

TEST_F(Tables, TheShippedLevelTableHasARowPerLevelNamingItsTemplate) {
    const fs::path resources(LIFESPAN_RESOURCES_DIR);
    // Switches from the temporary folder to the project's real resources, so this test checks
    // shipped data and not the loader.
    engine::Resources::SetRoot(resources.string());
    DataGroup g;
    ASSERT_TRUE(g.Load("LevelData"));
    ASSERT_GE(g.GetDataCount(), 5);  // one row per hand-made level
    // Keys must run from 100001 without gaps: five rows need 100001 to 100005. A skipped number
    // fails here even if the row count is right.
    for (int level = 1; level <= g.GetDataCount(); ++level) {
        SCOPED_TRACE(level);
        const DataOneLine* row = g.GetData(100000 + level);
        ASSERT_NE(row, nullptr);
        const std::string path = row->GetString("filePath");
        // The table stores the path without an extension, as resource paths are given when
        // loading.
        EXPECT_TRUE(fs::exists(resources / (path + ".json"))) << path;
    }
}

TEST(JsonHelper, TolerantNumberParsing) {
    // The result of Parse is dereferenced unchecked, so each document in the table must be valid
    // JSON.
    auto node = [](const char* doc) { return *JsonNode::Parse(doc); };
    // Each parser judges the value for itself and gives zero when it does not fit. 1.25 is zero as
    // an integer, not cut to 1; 2147483648 is too large for int but fits the other two;
    // 9223372036854775808 is one above the 64-bit range and survives only as a float. Exponents
    // count only for floats, and "inf" and hex digits are not numbers at all.
    struct Case {
        const char* doc;
        int i;
        float f;
        int64_t l;
    } cases[] = {
        {"\"abc\"", 0, 0.0f, 0},
        {"12", 12, 12.0f, 12},
        {"\"-7\"", -7, -7.0f, -7},
        {"1.25", 0, 1.25f, 0},
        {"\"  42 \"", 42, 42.0f, 42},
        {"2147483648", 0, 2147483648.0f, 2147483648LL},
        {"-2147483648", INT32_MIN, -2147483648.0f, INT32_MIN},
        {"9223372036854775808", 0, 9.223372e18f, 0},
        {"\"1e3\"", 0, 1000.0f, 0},
        {"\"inf\"", 0, 0.0f, 0},
        {"\"\"", 0, 0.0f, 0},
        {"true", 0, 0.0f, 0},
        {"[1]", 0, 0.0f, 0},
        {"\"0x10\"", 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        JsonNode n = node(c.doc);
        EXPECT_EQ(JsonHelper::IntParse(n), c.i);
        EXPECT_FLOAT_EQ(JsonHelper::FloatParse(n), c.f);
        EXPECT_EQ(JsonHelper::LongParse(n), c.l);
    }
}

TEST(JsonHelper, IsJsonUsesTheSyntaxChecker) {
    // A bare scalar is a complete document, and white space around it is allowed.
    for (const char* ok : {"{}", "[]", "1", "\"s\"", R"({"a": [1, 2, {"b": null}]})", " true "})
        EXPECT_TRUE(JsonHelper::IsJson(ok)) << ok;
    // Among these are a trailing comma, single quotes, two values in a row and an escape that JSON
    // does not have.
    for (const char* bad : {"", "{", "[1,]", "{'a': 1}", "nul", "1 2", "\"\\x\""})
        EXPECT_FALSE(JsonHelper::IsJson(bad)) << bad;
}

namespace {
struct LevelInfo {
    int level = 0;
    std::string name;
    std::vector<float> speeds;
};
// Generates the conversions with the member names as JSON keys, so renaming a member changes the
// text format. It must stand in the namespace of the type to be found, and reading throws if a key
// is absent.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LevelInfo, level, name, speeds)
}  // namespace

TEST(JsonHelper, PlainDataObjectsRoundTripByFieldName) {
    // The name holds a character beyond ASCII, and both floats are exact in binary, so the copies
    // can be compared with plain equality.
    LevelInfo in{3, "road \xE6\x9C\x88", {1.5f, 2.0f}};
    std::string text = JsonHelper::ClassToJson(in);
    // The output is compact, with no space after the colon.
    EXPECT_NE(text.find("\"level\":3"), std::string::npos);
    auto out = JsonHelper::JsonToClass<LevelInfo>(text);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->level, 3);
    EXPECT_EQ(out->name, in.name);
    EXPECT_EQ(out->speeds, in.speeds);

    engine::log::Capture cap;
    // Broken syntax here and a wrong member type below end alike: no value, one log line and no
    // exception for the caller.
    EXPECT_FALSE(JsonHelper::JsonToClass<LevelInfo>("{not json").has_value());
    EXPECT_FALSE(
        JsonHelper::JsonToClass<LevelInfo>(R"({"level": "three", "name": "x", "speeds": []})").has_value());
    EXPECT_EQ(cap.Count("JsonToClass"), 2u);
}
