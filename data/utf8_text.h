#pragma once
// Decoding of text files and resources: bytes to UTF-8 text with the byte
// order mark honoured, the way a text reader that detects marks behaves.
#include <string>
#include <string_view>

struct Utf8Text {
    /// Bytes to UTF-8 text. A UTF-8 mark is dropped; a UTF-16 mark (LE or BE)
    /// converts the rest from UTF-16. Without a mark the bytes are UTF-8.
    /// Malformed sequences become U+FFFD, so the result is always valid UTF-8.
    static std::string Decode(std::string_view bytes);
    /// Bytes taken as UTF-8 with no mark detection (a leading mark stays as U+FEFF);
    /// malformed sequences become U+FFFD.
    static std::string Sanitize(std::string_view bytes);
    /// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
    static bool IsValid(std::string_view bytes);
    /// The three bytes of the UTF-8 byte order mark.
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
};
