/*
 * Tests the recorder component that collects numbered texts and writes them to one file. The
 * static Save hands an entry to the current instance. The file is written after three seconds of
 * world time without additions, on a direct call of the member Save, or when the component is
 * destroyed. Most checks compare the raw bytes, because the byte order mark and the line order
 * belong to the format.
 */
#include "data/json_record_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/file_read_and_wright_helper.h"
#include "engine/platform/application.h"
#include "engine/testing/test_world.h"

namespace fs = std::filesystem;
using engine::testing::TestWorld;

namespace {

// The folder is only named here, not created, so the recorder has to make the directories itself.
// TearDown must reset the world before it removes the folder, or a late write would bring the
// folder back.
class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lifespan-record-" + std::to_string(std::random_device{}()));
        path = (dir / "Assets/JsonRecord/JsonRecord.txt").string();
    }
    void TearDown() override {
        world.reset();  // a recorder with pending entries writes them when destroyed
        fs::remove_all(dir);
    }
    // The path is redirected before any entry is saved, so the default location is never written.
    // The world owns the component; the pointer is valid only while its object lives.
    JsonRecordHelper* Make() {
        auto* r = world->Create("recorder")->AddComponent<JsonRecordHelper>();
        r->RecordPath = path;
        return r;
    }
    std::string Raw() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(Recorder, WritesTheFileThreeSecondsAfterTheLastAddition) {
    JsonRecordHelper* r = Make();
    EXPECT_EQ(JsonRecordHelper::instance(), r);
    // 49 comes before 2 on purpose: sorting by number would swap the lines in the file.
    JsonRecordHelper::Save(49, R"({"a":1})");
    JsonRecordHelper::Save(2, R"({"b":"\u6708"})");
    EXPECT_TRUE(r->IsNeedSave);
    // Time advances only through the steps: 2.9 s is still too early, and 0.2 s more makes 3.1 s.
    world->StepSeconds(2.9f);
    EXPECT_FALSE(fs::exists(path));
    world->StepSeconds(0.2f);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_FALSE(r->IsNeedSave);
    // Mark, then entries in the order they were recorded, nothing else.
    EXPECT_EQ(Raw(),
              "\xEF\xBB\xBF"
              "49\t{\"a\":1}\n2\t{\"b\":\"\\u6708\"}\n");
}

TEST_F(Recorder, FirstTextForAHeadCodeStaysAndEachSaveRewritesTheWholeFile) {
    JsonRecordHelper* r = Make();
    JsonRecordHelper::Save(7, "first");
    JsonRecordHelper::Save(7, "second");
    // Called without arguments, Save writes at once, with no three-second wait.
    ASSERT_TRUE(r->Save());
    EXPECT_EQ(Raw(),
              "\xEF\xBB\xBF"
              "7\tfirst\n");
    JsonRecordHelper::Save(8, "x");
    ASSERT_TRUE(r->Save());
    // A single mark and a single line for 7 show that the file was replaced, not appended to.
    EXPECT_EQ(Raw(),
              "\xEF\xBB\xBF"
              "7\tfirst\n8\tx\n");
    EXPECT_EQ(FileReadAndWrightHelper::fsReadFileByLine(path), "7\tfirst\n8\tx\n");  // the mark is honoured
}

TEST_F(Recorder, WithoutARecorderNothingIsRecorded) {
    JsonRecordHelper::Save(1, "lost");  // no instance: does nothing, no crash
    JsonRecordHelper* first = Make();
    // A second recorder does not take over; entries keep going to the first.
    auto* second = world->Create("second")->AddComponent<JsonRecordHelper>();
    EXPECT_EQ(JsonRecordHelper::instance(), first);
    JsonRecordHelper::Save(3, "kept");
    EXPECT_TRUE(second->dic.empty());
    EXPECT_EQ(first->dic.size(), 1u);
}

TEST_F(Recorder, PendingEntriesAreWrittenWhenTheRecorderIsDestroyed) {
    JsonRecordHelper* r = Make();
    JsonRecordHelper::Save(5, "late");
    // No time passes here, so the write can only come from the destruction.
    engine::Engine::Get().DestroyImmediate(r->gameObject());
    EXPECT_EQ(Raw(),
              "\xEF\xBB\xBF"
              "5\tlate\n");
}

TEST(FileReadAndWrightHelper, DataPathIsTheEngines) {
    // The data path is shared by the whole process, so the old value is put back for later tests.
    std::string before = engine::Application::dataPath();
    engine::Application::SetDataPath("/tmp/lifespan-data");
    EXPECT_EQ(FileReadAndWrightHelper::GetDataPath(), "/tmp/lifespan-data");
    engine::Application::SetDataPath(before);
}
