/*
 * Turns loosely formed text into values without throwing on malformed input. The array readers
 * share SplitParse, which cuts the string and hands each piece to IntParse or FloatParse, where a
 * failure becomes 0. ReadFromBytes picks a decoder by the leading mark, and both decoders build
 * their output through AppendUtf8. GenerateCompleteDescription works on its own copy of the text.
 */
#include "util/string_helper.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/utf8.h"

std::string StringHelper::AscToString(int asciiCode) {
    // Going through unsigned keeps the mask well defined for negative codes: 321 gives 65, "A",
    // and -1 gives 255, "?".
    const auto low = static_cast<unsigned char>(static_cast<unsigned>(asciiCode) & 0xFFu);
    return std::string(1, low > 127 ? '?' : static_cast<char>(low));
}

int StringHelper::getAsc(std::optional<std::string_view> s) {
    if (!s || s->empty()) return -1;
    // One byte is enough: a character outside ASCII starts with a byte above 127 in UTF-8.
    const auto c = static_cast<unsigned char>(s->front());
    return c > 127 ? 63 : c;
}

bool StringHelper::isNum(std::string_view s) {
    return s.size() == 1 && s[0] >= '0' && s[0] <= '9';
}

namespace {

std::string_view Trim(std::string_view s) {
    // The cast matters because isspace is undefined for negative char values.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

template <class Unit>
std::string DecodeUnits(std::string_view bytes, bool bigEndian) {
    std::string out;
    const size_t w = sizeof(Unit);
    // Assembles one code unit in the given byte order: bytes 41 00 read little-endian give 0x41.
    // The caller must ensure that at + w stays within the input.
    auto unitAt = [&](size_t at) {
        uint32_t v = 0;
        for (size_t b = 0; b < w; ++b) {
            const auto byte = static_cast<unsigned char>(bytes[at + b]);
            v |= static_cast<uint32_t>(byte) << (8 * (bigEndian ? w - 1 - b : b));
        }
        return v;
    };
    size_t at = 0;
    for (; at + w <= bytes.size(); at += w) {
        uint32_t cp = unitAt(at);
        if constexpr (sizeof(Unit) == 2) {
            // A high surrogate needs a whole second unit after it. D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600, and the extra step skips the low half. An unpaired half
            // stays in the surrogate range and is replaced below.
            if (cp >= 0xD800 && cp <= 0xDBFF && at + 2 * w <= bytes.size()) {
                const uint32_t lo = unitAt(at + w);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    at += w;
                }
            }
        }
        const bool bad = (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
        engine::AppendUtf8(out, bad ? 0xFFFDu : cp);
    }
    if (at < bytes.size()) engine::AppendUtf8(out, 0xFFFDu);  // a cut last unit
    return out;
}

std::string Utf8(std::string_view bytes) {
    std::string out;
    for (uint32_t cp : engine::DecodeUtf8(std::string(bytes)))
        engine::AppendUtf8(out, cp);
    return out;
}

template <class N>
std::vector<N> SplitParse(std::optional<std::string_view> str, char split, N (*parse)(std::string_view)) {
    std::vector<N> out;
    if (!str) return out;
    std::string_view rest = *str;
    // The piece after the last separator is parsed too, so n separators give n + 1 numbers: "3,"
    // gives [3, 0].
    for (;;) {
        const size_t at = rest.find(split);
        out.push_back(parse(rest.substr(0, at)));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return out;
}

}  // namespace

std::string StringHelper::ReadFromBytes(std::string_view bytes) {
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // UTF-32 LE before UTF-16 LE: its mark begins with the UTF-16 LE one.
    if (starts("\xFF\xFE\x00\x00"sv)) return DecodeUnits<uint32_t>(bytes.substr(4), false);
    // The sv suffix keeps the zero bytes; as a plain C string this mark would be empty and match
    // every input.
    if (starts("\x00\x00\xFE\xFF"sv)) return DecodeUnits<uint32_t>(bytes.substr(4), true);
    if (starts("\xEF\xBB\xBF"sv)) return Utf8(bytes.substr(3));
    if (starts("\xFF\xFE"sv)) return DecodeUnits<uint16_t>(bytes.substr(2), false);
    if (starts("\xFE\xFF"sv)) return DecodeUnits<uint16_t>(bytes.substr(2), true);
    return Utf8(bytes);
}

int StringHelper::IntParse(std::string_view strValue) {
    std::string_view s = Trim(strValue);
    // from_chars accepts a minus sign but no leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The parse must consume the whole piece: "12x" stops at x and gives 0, not 12.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? v : 0;
}

float StringHelper::FloatParse(std::string_view strValue) {
    std::string_view s = Trim(strValue);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the isfinite test turns into 0.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return 0.0f;
    return v;
}

std::vector<int> StringHelper::ReadIntArrayFromString(std::optional<std::string_view> str, char split) {
    return SplitParse<int>(str, split, &StringHelper::IntParse);
}

std::vector<float> StringHelper::ReadFloatArrayFromString(std::optional<std::string_view> str, char split) {
    return SplitParse<float>(str, split, &StringHelper::FloatParse);
}

std::optional<std::string> StringHelper::GenerateCompleteDescription(
    std::optional<std::string_view> str, const std::vector<std::optional<std::string>>& parameter) {
    if (!str) return std::nullopt;
    std::string text(*str);
    for (size_t k = 0; k < parameter.size(); ++k) {
        const std::string v = parameter[k].value_or(std::string());
        // A "0" leaves its placeholder standing: "1% and 2%" with "5" and "0" becomes "5 and 2%".
        if (v == "0") continue;
        const std::string placeholder = std::to_string(k + 1) + "%";
        // Resuming behind the inserted text also guarantees an end: a first parameter of "1%"
        // would otherwise match itself forever.
        for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
            text.replace(at, placeholder.size(), v);
            at += v.size();  // what was put in is not searched again by the same parameter
        }
    }
    return text;
}
