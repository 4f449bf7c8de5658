/*
 * Turns raw bytes into well-formed UTF-8. Decode looks for a byte order mark and picks the UTF-8
 * or UTF-16 converter, Sanitize goes straight to the UTF-8 one, and IsValid only checks.
 * SequenceLength holds the rules for UTF-8, so checking and repairing agree on what is malformed.
 */
#include "data/utf8_text.h"

#include <cstdint>

#include "engine/core/utf8.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Length of the well-formed sequence starting at i, or 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    uint8_t lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this test also keeps the reads below
    // within bounds.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

std::string FromUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        size_t n = SequenceLength(s, i);
        if (n == 0) {
            // Advancing a single byte lets decoding resume at the next possible start. A cut-off
            // E2 82 at the end therefore gives two replacement characters.
            engine::AppendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string FromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    auto unit = [&](size_t k) -> uint32_t {
        auto a = static_cast<uint8_t>(s[k]), b = static_cast<uint8_t>(s[k + 1]);
        return bigEndian ? (uint32_t(a) << 8 | b) : (uint32_t(b) << 8 | a);
    };
    size_t i = 0;
    while (i + 1 < s.size()) {
        uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate not followed by a low one is replaced alone; the unit after it
            // stays unread and is decoded in the next round.
            if (i + 1 < s.size()) {
                uint32_t v = unit(i);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    i += 2;
                    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    continue;
                }
            }
            engine::AppendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            engine::AppendUtf8(out, kReplacement);
        } else {
            engine::AppendUtf8(out, u);
        }
    }
    if (i < s.size()) engine::AppendUtf8(out, kReplacement);  // odd trailing byte
    return out;
}

}  // namespace

std::string Utf8Text::Decode(std::string_view bytes) {
    if (bytes.starts_with(kBom)) return FromUtf8(bytes.substr(3));
    // FF and FE occur in no well-formed UTF-8, so these marks cannot be mistaken for UTF-8 text.
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
    return FromUtf8(bytes);
}

std::string Utf8Text::Sanitize(std::string_view bytes) {
    return FromUtf8(bytes);
}

bool Utf8Text::IsValid(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        size_t n = SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}
