/*
 * Checks the parsing of numbers and lists, character codes, decoding of bytes to UTF-8, and the
 * filling of numbered placeholders in descriptions. Most cases pin the fallback for bad input,
 * which is a plain value such as 0, -1 or "?" rather than an exception. Absent text, passed as
 * nullopt, is kept apart from empty text where the two give different results.
 */
#include "util/string_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;

TEST(StringHelper, IntArraysKeepEmptyPiecesAndZeroWhatDoesNotParse) {
    // Pieces that fail to parse become 0 instead of being dropped, so later values keep their
    // index.
    EXPECT_EQ(StringHelper::ReadIntArrayFromString("3,x,,5", ','), (Ints{3, 0, 0, 5}));
    // Empty text is one empty piece and gives one 0, while absent text gives no elements.
    EXPECT_EQ(StringHelper::ReadIntArrayFromString("", ','), (Ints{0}));
    EXPECT_EQ(StringHelper::ReadIntArrayFromString(std::nullopt, ','), Ints{});
    // The trailing separator opens one more, empty piece, hence the final 0.
    EXPECT_EQ(StringHelper::ReadIntArrayFromString("1|-2| 7 |", '|'), (Ints{1, -2, 7, 0}));
    EXPECT_EQ(StringHelper::ReadFloatArrayFromString("1.5;x;-2e1", ';'),
              (std::vector<float>{1.5f, 0.0f, -20.0f}));
}

TEST(StringHelper, ParsingGivesZeroForAnythingButANumber) {
    struct Case {
        const char* text;
        int i;
        float f;
    };
    // The whole text must be a number in range, apart from surrounding spaces. "2.5" is not cut to
    // 2 as an int, and values too large for the type give 0 instead of the nearest limit.
    for (const Case& c :
         {Case{"42", 42, 42.0f}, Case{" -7 ", -7, -7.0f}, Case{"+3", 3, 3.0f}, Case{"2.5", 0, 2.5f},
          Case{"12abc", 0, 0.0f}, Case{"", 0, 0.0f}, Case{"-", 0, 0.0f},
          Case{"99999999999", 0, 99999999999.0f}, Case{"1e999", 0, 0.0f}, Case{"nan", 0, 0.0f}}) {
        EXPECT_EQ(StringHelper::IntParse(c.text), c.i) << c.text;
        EXPECT_EQ(StringHelper::FloatParse(c.text), c.f) << c.text;
    }
}

TEST(StringHelper, AsciiCodes) {
    EXPECT_EQ(StringHelper::AscToString(65), "A");
    EXPECT_EQ(StringHelper::AscToString(65 + 256), "A") << "the low byte";
    EXPECT_EQ(StringHelper::AscToString(200), "?");
    EXPECT_EQ(StringHelper::getAsc("a"), 97);
    // The first character lies outside ASCII and yields 63, the code of "?".
    EXPECT_EQ(StringHelper::getAsc("\xC3\xA9t\xC3\xA9"), 63);
    EXPECT_EQ(StringHelper::getAsc(""), -1);
    EXPECT_EQ(StringHelper::getAsc(std::nullopt), -1);
    EXPECT_TRUE(StringHelper::isNum("7"));
    EXPECT_FALSE(StringHelper::isNum("12"));
    EXPECT_FALSE(StringHelper::isNum(""));
    EXPECT_FALSE(StringHelper::isNum("a"));
}

TEST(StringHelper, BytesDecodeByTheirByteOrderMark) {
    using namespace std::string_literals;
    EXPECT_EQ(StringHelper::ReadFromBytes("h\xC3\xA9"), "h\xC3\xA9");
    EXPECT_EQ(StringHelper::ReadFromBytes("\xEF\xBB\xBFok"), "ok");
    // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one.
    EXPECT_EQ(StringHelper::ReadFromBytes("\xFF\xFEh\0\xE9\0"s), "h\xC3\xA9");
    // The surrogate pair D83D DE00 has to be joined into U+1F600 before encoding, giving one
    // four-byte sequence.
    EXPECT_EQ(StringHelper::ReadFromBytes("\xFE\xFF\0h\xD8\x3D\xDE\x00"s), "h\xF0\x9F\x98\x80");
    // This mark begins with FF FE, the UTF-16 little-endian mark, so the longer one has to be
    // tested first.
    EXPECT_EQ(StringHelper::ReadFromBytes("\xFF\xFE\0\0h\0\0\0"s), "h");
    EXPECT_EQ(StringHelper::ReadFromBytes("\0\0\xFE\xFF\0\0\0h"s), "h");
    EXPECT_EQ(StringHelper::ReadFromBytes("a\xFF"), "a\xEF\xBF\xBD") << "malformed UTF-8 becomes U+FFFD";
}

TEST(StringHelper, DescriptionsFillPlaceholdersInSequence) {
    using P = std::vector<std::optional<std::string>>;
    EXPECT_EQ(StringHelper::GenerateCompleteDescription("1% of 2%", P{"5", "0"}), "5 of 2%");
    // What the first parameter inserts is seen by the second.
    EXPECT_EQ(StringHelper::GenerateCompleteDescription("1% and 2%", P{"2%", "x"}), "x and x");
    // 1% also hits the tail of 11%.
    EXPECT_EQ(StringHelper::GenerateCompleteDescription("11%", P{"a"}), "1a");
    // An absent parameter inserts nothing, but its placeholder is still removed.
    EXPECT_EQ(StringHelper::GenerateCompleteDescription("[1%]", P{std::nullopt}), "[]");
    EXPECT_EQ(StringHelper::GenerateCompleteDescription("1%1%", P{"1%"}), "1%1%") << "no endless replacing";
    EXPECT_EQ(StringHelper::GenerateCompleteDescription(std::nullopt, P{"a"}), std::nullopt);
}

}  // namespace
