#pragma once
// Conveniences over lists (std::vector), generic over the element type.
// Indices are ints as callers hold them; every range is checked before use.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "util/collection_detail.h"

class ListHelper {
public:
    /// The text of every element joined by "," with no spaces; "" for an empty list.
    template <class T>
    static std::string ToString(const std::vector<T>& list) {
        std::string out;
        for (size_t k = 0; k < list.size(); ++k) {
            if (k) out += ',';
            out += collection_detail::ElementText(list[k]);
        }
        return out;
    }

    /// Appends all of `b`.
    template <class T>
    static void AddAll(std::vector<T>& ListToAdd, const std::vector<T>& b) {
        ListToAdd.insert(ListToAdd.end(), b.begin(), b.end());
    }
    /// Appends every value of a dictionary, in its enumeration order.
    template <class T, class Map>
    requires std::is_convertible_v<typename Map::mapped_type, T>
    static void AddAll(std::vector<T>& ListToAdd, const Map& b) {
        for (const auto& entry : b)
            ListToAdd.push_back(entry.second);
    }

    /// When the list exists, clears it and sets the pointer to null.
    template <class T>
    static void ClearAndNull(std::vector<T>*& ListToClear) {
        if (!ListToClear) return;
        ListToClear->clear();
        ListToClear = nullptr;
    }

    /// When `list` exists and is not empty, `listToAdd` becomes a copy of it;
    /// otherwise `listToAdd` keeps what it held.
    template <class T>
    static void CopyToList(std::vector<T>& listToAdd, const std::vector<T>* list) {
        if (!list || list->empty()) return;
        listToAdd.assign(list->begin(), list->end());
    }
    template <class T>
    static void CopyToList(std::vector<T>& listToAdd, const std::vector<T>& list) {
        CopyToList(listToAdd, &list);
    }

    /// A new array holding the list's elements in order.
    template <class T>
    static std::vector<T> CopyCreateArray(const std::vector<T>& list) {
        return list;
    }

    /// A new list of clones (see collection_detail::CloneElement).
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        for (const T& v : list)
            out.push_back(collection_detail::CloneElement(v));
        return out;
    }

    /// `a`'s elements, then `b`'s.
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> out(a);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }

    /// Appends all of `source`.
    template <class T>
    static void Push(std::vector<T>& destination, const std::vector<T>& source) {
        destination.insert(destination.end(), source.begin(), source.end());
    }
    /// Appends source[pos] .. source[pos + n - 1]. A range outside `source`
    /// appends nothing, logs a line and gives false.
    template <class T>
    static bool Push(std::vector<T>& destination, const std::vector<T>& source, int pos, int n) {
        if (!collection_detail::RangeFits(pos, n, source.size())) {
            collection_detail::LogBadRange("ListHelper.Push", pos, n, source.size());
            return false;
        }
        destination.insert(destination.end(), source.begin() + pos, source.begin() + pos + n);
        return true;
    }

    /// The elements from `startIndex` to `endIndex`, both included, when
    /// 0 <= startIndex < endIndex < count; otherwise an empty list (equal
    /// indices too).
    template <class T>
    static std::vector<T> GetSubList(const std::vector<T>& destination, int startIndex, int endIndex) {
        if (!ValidSpan(destination.size(), startIndex, endIndex)) return {};
        return std::vector<T>(destination.begin() + startIndex, destination.begin() + endIndex + 1);
    }

    /// Under the test of `GetSubList`: the elements 0..startIndex followed by
    /// endIndex..count - 1, i.e. the list with the elements strictly between
    /// the two indices cut out; otherwise an empty list.
    template <class T>
    static std::vector<T> SubListFromIndexToIndex(const std::vector<T>& destination, int startIndex,
                                                  int endIndex) {
        if (!ValidSpan(destination.size(), startIndex, endIndex)) return {};
        std::vector<T> out(destination.begin(), destination.begin() + startIndex + 1);
        out.insert(out.end(), destination.begin() + endIndex, destination.end());
        return out;
    }

    /// A fraction of a list's length as an index: vCount * vRate rounded to
    /// the nearest integer (halves to the even neighbour); that value when it
    /// is below vCount and vCount > 0, else 0.
    static int GetRateIndex(int vCount, float vRate) {
        const float product = static_cast<float>(vCount) * vRate;
        const double a = std::nearbyint(static_cast<double>(product));  // default mode: halves to even
        if (vCount > 0 && a < static_cast<double>(vCount) && a > -2147483648.0) return static_cast<int>(a);
        return 0;
    }

    /// Adds 1 to every element in place; returns the same list.
    static std::vector<int>& ListTest(std::vector<int>& destination) {
        for (int& v : destination)
            ++v;
        return destination;
    }

private:
    static bool ValidSpan(size_t count, int startIndex, int endIndex) {
        return 0 <= startIndex && startIndex < endIndex && static_cast<size_t>(endIndex) < count;
    }
};
