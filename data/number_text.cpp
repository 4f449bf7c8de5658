/*
 * Turns table cell text into numbers, or into nullopt when the text is not wholly one number. The
 * integer and float paths share a shape: trim, take one optional sign, require an allowed first
 * character, then let from_chars read the rest and insist that it stops exactly at the end.
 * Results do not depend on the locale.
 */
#include "data/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

template <class I>
std::optional<I> ToInteger(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    // Parse the magnitude unsigned so that the most negative value fits.
    uint64_t mag = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), mag);
    // The end test refuses trailing characters: "12a" stops after the 2 and yields nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    using L = std::numeric_limits<I>;
    if (negative) {
        if (mag > static_cast<uint64_t>(L::max()) + 1) return std::nullopt;
        // Subtracting 1 first keeps the negation in range: for int32, "-2147483648" gives
        // -2147483647 - 1. For "-0" the unsigned wrap casts to -1, and 1 - 1 is 0.
        return static_cast<I>(-static_cast<int64_t>(mag - 1) - 1);
    }
    if (mag > static_cast<uint64_t>(L::max())) return std::nullopt;
    return static_cast<I>(mag);
}

}  // namespace

std::optional<int32_t> NumberText::ToInt32(std::string_view text) {
    return ToInteger<int32_t>(text);
}
std::optional<int64_t> NumberText::ToInt64(std::string_view text) {
    return ToInteger<int64_t>(text);
}

std::optional<float> NumberText::ToFloat(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a cell must start with a digit or the point.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return std::nullopt;
    float v = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Overflow comes back as an error code, so "1e99" is refused rather than turned into infinity.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}
