/*
 * Exercises the text file helpers and the file MD5 on real files in a temporary folder. Put and
 * Raw write and read plain bytes without the helpers, so the tests can see marks and line ends
 * that the helpers add, drop or convert. Failures show up as return values: false for writing, an
 * empty string for reading and hashing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/file_read_and_wright_helper.h"
#include "data/md5_2.h"
#include "data/utf8_text.h"

namespace fs = std::filesystem;
using Files = FileReadAndWrightHelper;

namespace {

// Each test gets a new folder with a random name, removed afterwards together with its contents.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lifespan-files-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    static std::string Raw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path dir;
};

}  // namespace

// The cut runs from behind the last a to the last b. In "a/b.c/d.png" these are at 5 and 7, which
// leaves "d". Without an a, as in "c.txt", it starts at the beginning; without a b the result is
// empty.
TEST(GetFileNameInPath, CutsBetweenTheLastMarkers) {
    struct Case {
        const char* path;
        const char* a;
        const char* b;
        const char* want;
    } cases[] = {
        {"a/b/c.txt", "/", ".", "c"},
        {"c.txt", "/", ".", "c"},
        {"a/b.c/d.png", "/", ".", "d"},
        {"x/y/archive.tar.gz", "/", ".", "archive.tar"},
        {"a_b-c", "_", "-", "b"},
        {"noext/file", "/", ".", ""},  // no "." at all: nothing to cut (no crash)
        {"a.b/c", "/", ".", ""},       // "." before the last "/": nothing to cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files::GetFileNameInPath(c.path, c.a, c.b), c.want) << c.path;
    // The markers default to "/" and ".".
    EXPECT_EQ(Files::GetFileNameInPath("a/b/c.txt"), "c");
}

TEST_F(TempDir, WriteFileByLineAppendsLinesAndFsWriteReplaces) {
    std::string f = P("log.txt");
    EXPECT_FALSE(Files::IsHaveFile(f));
    // The file does not exist yet, so the first append also has to create it.
    ASSERT_TRUE(Files::WriteFileByLine(f, "first"));
    ASSERT_TRUE(Files::WriteFileByLine(f, "second \xE4\xBD\xA0"));
    EXPECT_EQ(Raw(f), "first\nsecond \xE4\xBD\xA0\n");
    EXPECT_TRUE(Files::IsHaveFile(f));

    ASSERT_TRUE(Files::fsWriteFileByLine(f, "one"));
    ASSERT_TRUE(Files::fsWriteFileByLine(f, "two"));
    EXPECT_EQ(Raw(f), "two");                // no mark, no line end, nothing of the first text
    // P("") is the folder itself, which exists, so this separates "is a file" from "exists".
    EXPECT_FALSE(Files::IsHaveFile(P("")));  // a folder is not a file
}

// Neither writer creates missing parent folders.
TEST_F(TempDir, WritingIntoAMissingFolderFailsCleanly) {
    EXPECT_FALSE(Files::WriteFileByLine(P("no/such/dir/f.txt"), "x"));
    EXPECT_FALSE(Files::fsWriteFileByLine(P("no/such/dir/f.txt"), "x"));
}

TEST_F(TempDir, ReadHonoursByteOrderMarks) {
    // bytes is a std::string because the UTF-16 rows contain zero bytes, at which a plain literal
    // would end; hence their explicit lengths 8 and 10. In the big-endian row D83D DE00 is a
    // surrogate pair: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four bytes in UTF-8.
    struct Case {
        const char* name;
        std::string bytes;
        std::string want;
    } cases[] = {
        {"plain", "hello\nworld", "hello\nworld"},
        {"utf8 mark", "\xEF\xBB\xBFhi \xC3\xA9", "hi \xC3\xA9"},
        {"utf16le mark", std::string("\xFF\xFEh\0i\0\xE9\0", 8), "hi\xC3\xA9"},
        {"utf16be mark", std::string("\xFE\xFF\0h\0i\xD8\x3D\xDE\x00", 10), "hi\xF0\x9F\x98\x80"},
        {"malformed utf8", "a\xC3(b\xFF", "a\xEF\xBF\xBD(b\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        Put(P(c.name), c.bytes);
        // The second argument has no effect on the result, and the call below leaves it out.
        EXPECT_EQ(Files::fsReadFileByLine(P(c.name), "unused"), c.want) << c.name;
        EXPECT_TRUE(Utf8Text::IsValid(Files::fsReadFileByLine(P(c.name))));
    }
    // A missing file reads like an empty one; IsHaveFile can tell them apart.
    EXPECT_EQ(Files::fsReadFileByLine(P("missing.txt")), "");
}

TEST_F(TempDir, Md5OfFiles) {
    Put(P("empty"), "");
    EXPECT_EQ(MD5_2::GetMD5HashFromFile(P("empty")), "d41d8cd98f00b204e9800998ecf8427e");
    Put(P("abc"), "abc");
    EXPECT_EQ(MD5_2::GetMD5HashFromFile(P("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // An empty digest means failure, because an empty file has a real digest.
    EXPECT_EQ(MD5_2::GetMD5HashFromFile(P("missing")), "");
    EXPECT_EQ(MD5_2::GetMD5HashFromFile(dir.string()), "");  // a folder is no file

    // Larger than the read buffer: the digest covers every piece.
    std::string big(200000, '\0');
    std::mt19937 rng(7);
    for (char& ch : big)
        ch = static_cast<char>(rng());
    Put(P("big"), big);
    if (std::system("command -v md5sum >/dev/null 2>&1") == 0) {
        std::string out = P("sum");
        ASSERT_EQ(std::system(("md5sum '" + P("big") + "' > '" + out + "'").c_str()), 0);
        // The output line starts with the digest, 32 hex digits for 16 bytes, followed by the file
        // name.
        EXPECT_EQ(MD5_2::GetMD5HashFromFile(P("big")), Raw(out).substr(0, 32));
    }
}
