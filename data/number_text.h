#pragma once
// Strict parsing of decimal number text as table cells hold it: white space
// around the number and a leading sign are allowed, nothing else.
#include <cstdint>
#include <optional>
#include <string_view>

struct NumberText {
    static std::optional<int32_t> ToInt32(std::string_view text);
    static std::optional<int64_t> ToInt64(std::string_view text);
    /// Decimal digits with "." as the decimal point, optional sign and exponent.
    /// Values outside the float range are refused.
    static std::optional<float> ToFloat(std::string_view text);
};
