// The real program against damage: broken copies of the shipped resources
// under --check-resources, a template nested without end, and two instances
// on one data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The environment variable wins over the path compiled in, and a variable set to nothing counts as
// unset. With neither, the result is empty, which SetUp turns into a skip.
std::string Binary() {
    if (const char* env = std::getenv("LIFESPAN_BINARY"); env && *env) return env;
#ifdef LIFESPAN_BINARY
    return LIFESPAN_BINARY;
#else
    return {};
#endif
}

// A file that cannot be opened reads as an empty text, with no error of its own; Edit then finds
// nothing to replace and returns false.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is flushed and closed when it goes out of scope here, so a program started after the
// call reads the whole new text.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

/// Replaces the first `from` in a file by `to`; false when it is not there.
bool Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    size_t at = text.find(from);
    // Leaving before the write keeps the file as it was and lets the caller's assertion stop a
    // case whose damage was never done.
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    WriteText(file, text);
    return true;
}

// The code stays -1 when the command could not be started or did not exit normally; real exit
// codes run from 0 to 255, so the two cannot be confused.
struct Result {
    int code = -1;
    std::string out;
};

/// Runs the program with its output (stdout, and stderr too when asked) captured.
Result RunProgram(const std::vector<std::string>& args, bool withStderr = false) {
    // popen hands the line to a shell. The single quotes keep spaces and dollar signs in a path
    // literal, so an argument must not hold a single quote itself.
    std::string cmd = "'" + Binary() + "'";
    for (const auto& a : args)
        cmd += " '" + a + "'";
    cmd += withStderr ? " 2>&1" : " 2>/dev/null";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    // Reads to the end of the output before pclose; closing the pipe while the program still
    // writes could end it with SIGPIPE and change the exit code.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Gives each test its own temporary folder for resource copies and profiles, so that the tests
// neither touch the shipped files nor see each other's data.
class Damage : public ::testing::Test {
protected:
    void SetUp() override {
        if (Binary().empty() || !fs::exists(Binary())) GTEST_SKIP() << "no lifespan binary (set LIFESPAN_BINARY)";
        std::string tmpl = (fs::temp_directory_path() / "lifespan-damage-XXXXXX").string();
        // mkdtemp fills in the X characters in place and so needs the writable buffer. dir_ is set
        // only after it succeeded, so a non-empty dir_ means the folder was made.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown also runs after a skipped SetUp, when dir_ is still empty. The error code
        // overload keeps a failed clean-up from throwing.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    /// A fresh copy of the shipped resources.
    fs::path CopyResources(const std::string& name) {
        fs::path copy = dir_ / name;
        // No overwrite option is given, so copying onto files that already exist throws. A name
        // can be used again only after the earlier copy is removed.
        fs::copy(LIFESPAN_RESOURCES_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    fs::path dir_;
};

// One row of the damage table. The expected parts are searched for separately in the whole output,
// so a row can leave out a piece of the path that may shift, such as the index after /roots/.
struct BrokenSet {
    const char* name;
    std::function<bool(const fs::path& res)> breakIt;  ///< false: the edit found nothing to change
    std::vector<const char*> expected;                 ///< each a part of one FAIL line
};

}  // namespace

TEST_F(Damage, TheCheckerReportsEveryBrokenResourceSetWithFileAndJsonPath) {
    const std::string boy = "prefabs/characters/boy06.json";
    const BrokenSet cases[] = {
        {"unknown component",
         [](const fs::path& r) {
             // The bad component goes in front of the existing ones, which is why the expected
             // path ends in index 0.
             return Edit(r / "Level/prefab/year.json", "\"components\": [", "\"components\": [{\"type\": \"Nope\"},");
         },
         {"FAIL Level/prefab/year.json: /root/components/0: unknown component type 'Nope'"}},
        {"unknown field",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"LevelNeedExp\":", "\"LevelNeedExpp\": 1, \"LevelNeedExp\":"); },
         {"FAIL scenes/Game.json: /roots/", "/LevelNeedExpp: unknown field 'LevelNeedExpp' of PlayerInfo"}},
        {"unknown key of an object",
         [](const fs::path& r) { return Edit(r / "Level/prefab/year.json", "\"root\": {", "\"root\": {\"colour\": 1,"); },
         {"FAIL Level/prefab/year.json: /root/colour: unknown key 'colour'"}},
        {"wrong value kind",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"LevelNeedExp\": [150,", "\"LevelNeedExp\": [\"150\","); },
         {"/LevelNeedExp/0: expected an integer, got a string"}},
        {"dangling material",
         [](const fs::path& r) { return Edit(r / "Level/prefab/month.json", "material/marker_month", "material/gone"); },
         {"FAIL Level/prefab/month.json: /root/", "material/gone"}},
        {"dangling mesh",
         [](const fs::path& r) { return Edit(r / "Level/prefab/month.json", "builtin/cube", "builtin/cubez"); },
         {"FAIL Level/prefab/month.json: /root/", "builtin/cubez"}},
        {"dangling sound",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"sound/shot\"", "\"sound/none\""); },
         {"FAIL scenes/Game.json: /roots/", ": no resource at \"sound/none\""}},
        {"dangling level",
         [](const fs::path& r) {
             // The path in the report counts from zero: Level05 is the fifth entry, hence
             // /LevelsHandMade/4.
             return Edit(r / "config/LevelPrefabConfig.json", "Level/LevelsHandMade/Level05", "Level/LevelsHandMade/Level99");
         },
         {"FAIL config/LevelPrefabConfig.json: /LevelsHandMade/4: ", "Level99"}},
        {"missing texture (the game scene cannot start)",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"ui/tiao01\"", "\"ui/tiao99\""); },
         {"FAIL scenes/Game.json: /roots/", "ui/tiao99"}},
        {"a template that includes itself",
         [](const fs::path& r) {
             // A template is named by its path without the .json ending, so this line makes
             // year.json include itself.
             return Edit(r / "Level/prefab/year.json", "\"root\": {", "\"root\": {\"template\": \"Level/prefab/year\",");
         },
         {"FAIL Level/prefab/year.json: /root/template: template \"Level/prefab/year\" includes itself"}},
        {"a cycle of two templates",
         [](const fs::path& r) {
             // Neither file names itself; the cycle shows only after following both. Each must get
             // its own FAIL line, whichever of the two the check starts from.
             WriteText(r / "prefabs/a.json", R"({"kind": "template", "root": {"template": "prefabs/b"}})");
             WriteText(r / "prefabs/b.json", R"({"kind": "template", "root": {"template": "prefabs/a"}})");
             return true;
         },
         {"FAIL prefabs/a.json: /root/template: ", "FAIL prefabs/b.json: /root/template: ", "includes itself"}},
        {"paths with .., absolute and with backslashes",
         [](const fs::path& r) {
             // One entry becomes three, so the refused paths land at indexes 0, 1 and 2. The four
             // backslashes in the source are two in the file, which JSON reads as one.
             return Edit(r / "Level/prefab/month.json", "\"material/marker_month\"",
                         "\"../material/marker_month\", \"/etc/passwd\", \"material\\\\marker_month\"");
         },
         {"/materials/0: refused resource path \"../material/marker_month\"",
          "/materials/1: refused resource path \"/etc/passwd\"",
          "/materials/2: refused resource path \"material\\marker_month\""}},
        {"an integer field out of range",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"LevelNeedExp\": [150,", "\"LevelNeedExp\": [3000000000,"); },
         {"/LevelNeedExp/0: expected an integer from -2147483648 to 2147483647, got 3000000000"}},
        {"a fraction and a huge number in integer fields",
         [](const fs::path& r) {
             // The two values fail for different reasons: 1.5 is no whole number, while 1e300 is
             // whole but far outside the integer range, so the second message names the range.
             return Edit(r / "scenes/Game.json", "\"LevelNeedExp\": [150, 250,", "\"LevelNeedExp\": [1.5, 1e300,");
         },
         {"/LevelNeedExp/0: expected an integer, got a number", "/LevelNeedExp/1: expected an integer from"}},
        {"a number past the range of a double",
         [](const fs::path& r) { return Edit(r / "scenes/Game.json", "\"LevelNeedExp\": [150,", "\"LevelNeedExp\": [1e400,"); },
         {"FAIL scenes/Game.json: not valid JSON: ", "1e400"}},
        {"a negative and a zero cost",
         [](const fs::path& r) {
             // -2147483648 is the smallest 32-bit integer, so it passes the range check and only
             // the cost rule can refuse it. 0 lies just below the lowest cost allowed, 1.
             return Edit(r / "scenes/Game.json", "\"LevelNeedExp\": [150, 250,", "\"LevelNeedExp\": [-2147483648, 0,");
         },
         {"/LevelNeedExp/0: an upgrade cost must be at least 1, got -2147483648",
          "/LevelNeedExp/1: an upgrade cost must be at least 1, got 0"}},
        {"a file that is not a font",
         [](const fs::path& r) {
             // The font keeps its name and place, so the failure must come from its content and
             // not from a missing file.
             WriteText(r / "fonts/DejaVuSans.ttf", "this is not a font");
             return true;
         },
         {"FAIL fonts/DejaVuSans.ttf: ", "not a readable font"}},
        {"a syntax error",
         [](const fs::path& r) { return Edit(r / "Level/prefab/year.json", "\"root\": {", "\"root\": {,"); },
         {"FAIL Level/prefab/year.json: not valid JSON: parse error at line ", ", column "}},
        {"a start scene that does not exist",
         [](const fs::path& r) { return Edit(r / "settings/app.json", "\"Splash\"", "\"Splosh\""); },
         {"FAIL settings/app.json: /startScene: no scene \"Splosh\""}},
        {"a link out of the resource folder",
         [](const fs::path& r) {
             // One link leads to a folder and one to a file; both links sit inside the copy while
             // their targets lie outside it.
             fs::create_symlink("/etc", r / "material/outside");
             fs::create_symlink("/etc/hostname", r / "sound/host.wav");
             return true;
         },
         {"FAIL material/outside: a link to something outside the resource folder; refused",
          "FAIL sound/host.wav: a link to something outside the resource folder; refused"}},
    };
    for (const BrokenSet& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path res = CopyResources("res");
        // Stops the test here, because checking an undamaged copy would only give misleading
        // failures below.
        ASSERT_TRUE(c.breakIt(res)) << "the shipped file no longer has what the case edits";
        Result r = RunProgram({"--check-resources", "--resources", res.string()});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_EQ(r.out.find("all load"), std::string::npos) << r.out;
        for (const char* part : c.expected)
            EXPECT_NE(r.out.find(part), std::string::npos) << "missing: " << part << "\n" << r.out;
        std::error_code ec;
        // The next case copies to the same name, so this copy has to go first. remove_all deletes
        // symbolic links themselves and does not follow them, so the targets in /etc stay
        // untouched.
        fs::remove_all(res, ec);
    }
}

// The counterpart of the damage table: the untouched resources must pass, which shows that the
// failures there come from the edits.
TEST_F(Damage, TheShippedResourcesAllLoad) {
    Result r = RunProgram({"--check-resources", "--resources", LIFESPAN_RESOURCES_DIR});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("all load"), std::string::npos) << r.out;
}

TEST_F(Damage, ATemplateNestedWithoutEndIsRefusedNotACrash) {
    // 20 000 levels of children: far past any stack if each level recursed.
    fs::path res = CopyResources("res");
    // Leaves two braces open, the document's and the root's. Each turn of the first loop opens an
    // array and an object, each turn of the second closes one pair, and the last two braces close
    // the root and the document. Both loops need the same count for the JSON to be valid.
    std::string deep = R"({"kind": "template", "root": {"name": "top")";
    for (int i = 0; i < 20000; ++i)
        deep += R"(, "children": [{"name": "n")";
    for (int i = 0; i < 20000; ++i)
        deep += "}]";
    deep += "}}";
    WriteText(res / "prefabs/deep.json", deep);
    Result r = RunProgram({"--check-resources", "--resources", res.string()});
    // The message is cut to 2000 characters because the reported path repeats /children/0 for
    // level after level.
    EXPECT_EQ(r.code, 1) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("FAIL prefabs/deep.json: /root/children/0/children/0/"), std::string::npos);
    EXPECT_NE(r.out.find("objects nest deeper than 256 levels"), std::string::npos) << r.out.substr(0, 2000);
    // And a scene that uses it still loads without it, with the error, and plays.
    ASSERT_TRUE(Edit(res / "scenes/Game.json", "\"roots\": [", "\"roots\": [{\"template\": \"prefabs/deep\"},"));
    // Standard error is captured as well, so the message is found whichever stream the game writes
    // it to.
    Result game = RunProgram({"--headless", "--frames", "5", "--resources", res.string(), "--data-dir",
                       (dir_ / "data").string(), "--scene", "Game"},
                      true);
    EXPECT_NE(game.out.find("objects nest deeper than 256 levels"), std::string::npos);
    // 139 is 128 + 11, the code a shell gives for a program ended by SIGSEGV.
    EXPECT_NE(game.code, 139) << "no crash";
}

TEST_F(Damage, ASecondInstanceOnTheSameDataFolderSaysSoAndExitsWithoutWriting) {
    const std::string data = (dir_ / "data").string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        dup2(fds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        std::string bin = Binary();
        // 1000 runs keep the first instance busy while the second one starts. The cast is needed
        // because a variadic call must end with a null of pointer type.
        execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "1000", "--seed", "1", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit leaves without running the exit handlers or
        // flushing the output buffers that fork copied from the test process.
        _exit(127);
    }
    // While the parent held its own copy of the write end, the read below would never see the end
    // of the output if the child died early.
    close(fds[1]);
    // Wait for the first run line: the first instance then surely holds the folder.
    std::string out;
    char c;
    // Accepts "run=" only at the start of the output or right after a newline, not inside another
    // line. Reading byte by byte stops as soon as it appears; a first instance that ends early
    // makes read return 0 and ends the loop too.
    while (out.find("\nrun=") == std::string::npos && out.rfind("run=", 0) != 0 && read(fds[0], &c, 1) == 1)
        out += c;

    Result second = RunProgram({"--headless", "--autoplay", "2", "--data-dir", data}, true);
    // The checks up to the kill are EXPECT, not ASSERT: leaving the test early would leave the
    // first instance running.
    EXPECT_EQ(second.code, 3) << second.out;
    EXPECT_NE(second.out.find("The profile in " + data + " is in use by another lifespan"), std::string::npos)
        << second.out;
    EXPECT_EQ(second.out.find("run="), std::string::npos) << "the second instance must not play";
    // SIGKILL cannot be caught, so the first instance gets no chance to release the folder by
    // itself.
    kill(first, SIGKILL);
    int status = 0;
    // Waits until the first process is really gone; without this the third instance could start
    // while the folder is still held.
    waitpid(first, &status, 0);
    close(fds[0]);
    // Once the first is gone (even killed) the folder is free again.
    Result third = RunProgram({"--headless", "--autoplay", "1", "--data-dir", data});
    EXPECT_EQ(third.code, 0) << third.out;
    // The space after the 1 keeps a line such as run=10 from matching.
    EXPECT_NE(third.out.find("run=1 "), std::string::npos) << third.out;
}
