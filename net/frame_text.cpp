/*
 * Copies a message's bytes unchanged when one pass finds them to be strict UTF-8, and otherwise
 * decodes them to code points and encodes those again, so only malformed input pays for the
 * temporary string.
 */
#include "net/frame_text.h"

#include <cstring>
#include <vector>

#include "engine/core/utf8.h"

namespace {

// Strict UTF-8 check (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const uint8_t* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        // Most messages are ASCII JSON: skip eight such bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the message is malformed: E2 82 alone needs a third
        // byte. The test also keeps the loop below inside the buffer.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // C0 80 gives cp 0 with len 2 (overlong), ED A0 80 gives 0xD800 (a surrogate), and F4 90
        // 80 80 gives 0x110000 (too large).
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace

void AssignFrameText(std::string& out, const uint8_t* bytes, size_t n) {
    if (IsValidUtf8(bytes, n)) {
        out.assign(reinterpret_cast<const char*>(bytes), n);
        return;
    }
    out.clear();
    for (uint32_t cp : engine::DecodeUtf8(std::string(reinterpret_cast<const char*>(bytes), n)))
        engine::AppendUtf8(out, cp);
}

std::string FrameText(const uint8_t* bytes, size_t n) {
    std::string out;
    AssignFrameText(out, bytes, n);
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), one for each code point: E2 82 AC
// counts once.
size_t CountCodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}
