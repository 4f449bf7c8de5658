#pragma once
// Shared pieces of the list and array helpers: cloning one element, turning
// one element into text, and the log line for a range that does not fit.
#include <charconv>
#include <concepts>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace collection_detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

/// A clone of one element. Shared pointers clone their object (through its
/// `Clone()` when it has one, else by copy) and a null pointer stays null; a
/// `Clone()` that returns null yields null. Other values clone through their
/// own `Clone()` when they have one, else by copy.
template <class T>
T CloneElement(const T& v) {
    if constexpr (IsSharedPtr<T>::value) {
        if (!v) return nullptr;
        if constexpr (requires {
                          { v->Clone() } -> std::convertible_to<T>;
                      })
            return v->Clone();
        else
            return std::make_shared<typename T::element_type>(*v);
    } else if constexpr (requires {
                             { v.Clone() } -> std::convertible_to<T>;
                         }) {
        return v.Clone();
    } else {
        return v;
    }
}

/// A fresh default element: shared pointers get a new default object.
template <class T>
T MakeElement() {
    if constexpr (IsSharedPtr<T>::value)
        return std::make_shared<typename T::element_type>();
    else
        return T{};
}

/// The text of one element: strings as they are, numbers in their shortest
/// round-trip form ("1.5", not "1.500000"), bools "True"/"False", and other
/// types through `ToString()` or `operator<<`.
template <class T>
std::string ElementText(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, res.ptr);
    } else if constexpr (requires {
                             { v.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return v.ToString();
    } else {
        std::ostringstream out;
        out << v;
        return out.str();
    }
}

/// Logs that `op` was asked for `n` elements at `at` of a sequence of `size`
/// (out of line, so that this header stays free of the log).
void LogBadRange(std::string_view op, long long at, long long n, size_t size);

/// True when [at, at + n) lies inside a sequence of `size` (n = 0 included).
inline bool RangeFits(long long at, long long n, size_t size) {
    return at >= 0 && n >= 0 && at <= static_cast<long long>(size) && n <= static_cast<long long>(size) - at;
}

}  // namespace collection_detail
