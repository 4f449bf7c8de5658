#pragma once
// Small pair records. One record serves as a point, a pair or a grid cell:
// the accessors name the same two fields three ways.
#include <cstdint>
#include <string>
#include <utility>

struct TwoInt {
    int32_t one = 0;
    int32_t two = 0;

    TwoInt() = default;
    TwoInt(int32_t var1, int32_t var2) : one(var1), two(var2) {}

    /// `one` as a point's x, a pair's first value, a grid cell's row index.
    int32_t& x() { return one; }
    int32_t& var1() { return one; }
    int32_t& i() { return one; }
    [[nodiscard]] int32_t x() const { return one; }
    [[nodiscard]] int32_t var1() const { return one; }
    [[nodiscard]] int32_t i() const { return one; }
    /// `two` as y, second value, column index.
    int32_t& y() { return two; }
    int32_t& var2() { return two; }
    int32_t& j() { return two; }
    [[nodiscard]] int32_t y() const { return two; }
    [[nodiscard]] int32_t var2() const { return two; }
    [[nodiscard]] int32_t j() const { return two; }

    friend bool operator==(const TwoInt&, const TwoInt&) = default;
};

struct TwoString {
    std::string one;
    std::string two;

    TwoString() = default;
    TwoString(std::string vOne, std::string vTwo) : one(std::move(vOne)), two(std::move(vTwo)) {}

    std::string& str1() { return one; }
    std::string& str2() { return two; }
    [[nodiscard]] const std::string& str1() const { return one; }
    [[nodiscard]] const std::string& str2() const { return two; }

    friend bool operator==(const TwoString&, const TwoString&) = default;
};
