#pragma once
// Three in-place bubble sorts. All are stable (equal keys are never
// exchanged) and make every pass, with no early exit: pass i compares the
// pairs (j, j + 1) for j in [0, n - 2 - i] and exchanges a pair when its
// first key is strictly less (`IsBiggerFrist`: descending order) or strictly
// greater (ascending order) than its second.
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/sort_data.h"

template <class T>
using SpecifySortPoint = std::function<int(const T&)>;

class SortHelper {
public:
    /// Keys from `vSpecifySortPoint`, called afresh for both elements of every comparison.
    template <class T>
    static void BubbleSort(std::vector<T>& list,
                           const std::type_identity_t<SpecifySortPoint<T>>& vSpecifySortPoint,
                           bool IsBiggerFrist) {
        Sort(
            list, [&](const T& e) { return vSpecifySortPoint(e); }, IsBiggerFrist);
    }
    /// Keyed by `SortPoint`; `IndexBeforeSort` is carried along.
    static void BubbleSort(std::vector<SortData>& arr, bool IsBiggerFrist) {
        Sort(
            arr, [](const SortData& d) { return d.SortPoint; }, IsBiggerFrist);
    }
    static void BubbleSort(std::vector<float>& arr, bool IsBiggerFrist) {
        Sort(
            arr, [](float v) { return v; }, IsBiggerFrist);
    }

private:
    template <class T, class Key>
    static void Sort(std::vector<T>& v, Key key, bool IsBiggerFrist) {
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j + 1 + i < n; ++j) {
                const auto a = key(v[j]);
                const auto b = key(v[j + 1]);
                if (IsBiggerFrist ? a < b : a > b) std::swap(v[j], v[j + 1]);
            }
        }
    }
};
