#pragma once
// Text conveniences: ASCII codes, number parsing that never throws, splitting
// number lists, decoding bytes with a byte-order mark, and filling numbered
// placeholders ("1%", "2%", ...). A missing string is std::nullopt, which
// some operations treat differently from an empty one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringHelper {
public:
    /// The one-character string of the code's low byte; "?" when that byte is above 127.
    static std::string AscToString(int asciiCode);
    /// The ASCII code of the first character: 63 ("?") for a character
    /// outside ASCII, -1 for a missing or empty string.
    static int getAsc(std::optional<std::string_view> s);
    /// True for exactly one character from "0" to "9".
    static bool isNum(std::string_view s);
    /// The bytes as UTF-8 text. A byte-order mark selects UTF-8 (dropped),
    /// UTF-16 LE/BE or UTF-32 LE/BE; without one the bytes are UTF-8.
    /// Malformed input becomes U+FFFD, so the result is valid UTF-8.
    static std::string ReadFromBytes(std::string_view bytes);
    /// `str` split at every `split`, empty pieces kept, each parsed as a
    /// decimal integer (0 where that fails): "3,x,,5" gives [3, 0, 0, 5] and
    /// "" gives [0]. A missing string gives an empty array.
    static std::vector<int> ReadIntArrayFromString(std::optional<std::string_view> str, char split);
    /// The same with decimal floats.
    static std::vector<float> ReadFloatArrayFromString(std::optional<std::string_view> str, char split);
    /// A decimal integer with optional sign and surrounding spaces; 0 for
    /// anything else (also out of range).
    static int IntParse(std::string_view strValue);
    /// A decimal float ("1.5", "-2", "3e2") with optional surrounding spaces; 0 for anything else.
    static float FloatParse(std::string_view strValue);
    /// For k from 0, in order: unless parameter k's text is "0", every "k+1%"
    /// in the string so far is replaced by it (a missing parameter is the
    /// empty string). Later parameters see what earlier ones inserted, and
    /// "1%" also matches the tail of "11%". Nothing for a missing string.
    static std::optional<std::string> GenerateCompleteDescription(
        std::optional<std::string_view> str, const std::vector<std::optional<std::string>>& parameter);
};
