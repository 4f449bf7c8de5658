#pragma once
// A list of weak handles taken before a run of calls that may change what
// was listed (components of an object, children, a subtree). Most lists are
// short, so the first handles live inside the snapshot itself and taking one
// costs no allocation; longer ones move to the heap.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class T, size_t N = 8>
class RefSnapshot {
public:
    RefSnapshot() = default;
    RefSnapshot(const RefSnapshot&) = delete;
    RefSnapshot& operator=(const RefSnapshot&) = delete;

    void reserve(size_t n) {
        if (n > N && heap_.empty()) Spill(n);
    }
    void emplace_back(T* obj) {
        if (heap_.empty()) {
            if (size_ < N) {
                inline_[size_++] = Ref<T>(obj);
                return;
            }
            Spill(2 * N);
        }
        heap_.emplace_back(obj);
        data_ = heap_.data();
        ++size_;
    }
    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    Ref<T>* begin() { return data_; }
    Ref<T>* end() { return data_ + size_; }

private:
    void Spill(size_t capacity) {
        heap_.reserve(capacity);
        heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
        data_ = heap_.data();
    }

    std::array<Ref<T>, N> inline_{};
    std::vector<Ref<T>> heap_;
    Ref<T>* data_ = inline_.data();
    size_t size_ = 0;
};

}  // namespace engine
