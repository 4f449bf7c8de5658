#pragma once
// Conveniences over arrays (std::vector), generic over the element type.
#include <vector>

#include "util/collection_detail.h"

class ArrayHelper {
public:
    /// `source` followed by `count` copies of `value`; a negative count adds
    /// nothing (and logs a line).
    template <class T>
    static std::vector<T> Fill(const std::vector<T>& source, const T& value, int count) {
        std::vector<T> out(source);
        if (count < 0) {
            collection_detail::LogBadRange("ArrayHelper.Fill", static_cast<long long>(source.size()), count,
                                           source.size());
            return out;
        }
        out.insert(out.end(), static_cast<size_t>(count), value);
        return out;
    }

    /// destination[at + k] = source[k] for k in [0, n). When the n elements
    /// are not all in `source` or do not all fit at `at` in `destination`,
    /// nothing is written, a line is logged and the result is false.
    template <class T>
    static bool Fill(const std::vector<T>& source, std::vector<T>& destination, int at, int n) {
        if (!collection_detail::RangeFits(0, n, source.size()) ||
            !collection_detail::RangeFits(at, n, destination.size())) {
            collection_detail::LogBadRange("ArrayHelper.Fill", at, n, destination.size());
            return false;
        }
        for (int k = 0; k < n; ++k)
            destination[static_cast<size_t>(at + k)] = source[static_cast<size_t>(k)];
        return true;
    }

    /// A new array of clones (see collection_detail::CloneElement).
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& array) {
        std::vector<T> out;
        out.reserve(array.size());
        for (const T& v : array)
            out.push_back(collection_detail::CloneElement(v));
        return out;
    }
    /// A deep copy of an array of rows: new rows of the same lengths, each element cloned.
    template <class T>
    static std::vector<std::vector<T>> Clone(const std::vector<std::vector<T>>& array) {
        std::vector<std::vector<T>> out;
        out.reserve(array.size());
        for (const auto& row : array)
            out.push_back(Clone(row));
        return out;
    }

    /// `a` then `b`.
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> out(a);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    /// `count` fresh default elements (shared pointers each get their own object).
    template <class T>
    static std::vector<T> CreateArray(int count) {
        std::vector<T> out;
        for (int k = 0; k < count; ++k)
            out.push_back(collection_detail::MakeElement<T>());
        return out;
    }
};
