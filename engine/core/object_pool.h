#pragma once
// Storage of scene objects and components. Each size (rounded up to 16
// bytes) has slabs of its own, handed out front to back and refilled from a
// free list: the objects a scene makes in a row sit side by side, so a frame
// walks memory forward, and making or freeing one costs a pointer swap, not
// a trip through malloc. Main-thread only, like the object registry.
//
// A class takes part with ENGINE_POOLED_STORAGE in its body; its virtual
// destructor makes every `delete` of it or of a class derived from it come
// back here with the size it was made with, so a block always returns to the
// slab of its own size. Blocks larger than kMaxPooledBytes, and over-aligned
// types, go to the global heap.
#include <cstddef>
#include <limits>
#include <new>

namespace engine {

class ObjectPool {
public:
    static constexpr std::size_t kMaxPooledBytes = 1024;

    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
    /// Block sizes are rounded up to a multiple of this; each multiple has slabs of its own.
    static constexpr std::size_t kGrain = 16;

    /// Pooled blocks handed out and not yet freed.
    [[nodiscard]] static std::size_t LiveBlocks() noexcept;
    /// The same for one size class: the blocks of `slotBytes` (a multiple of kGrain, at most
    /// kMaxPooledBytes; 0 for any other value). Leak checks compare these before and after.
    [[nodiscard]] static std::size_t LiveBlocksOfSlot(std::size_t slotBytes) noexcept;
    /// Bytes of the pooled blocks handed out and not yet freed (each counted at its slot size).
    [[nodiscard]] static std::size_t LiveBytes() noexcept;
    /// Bytes the pool has taken from the global heap for its slabs (never given back).
    [[nodiscard]] static std::size_t SlabBytes() noexcept;
};

/// Standard allocator over the pool, for the small lists that live and die with a pooled
/// object (a scene object's component list): freeing the object frees them without malloc.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) noexcept {}  // NOLINT: rebinding, as allocators do
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ObjectPool::Free(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const PoolAllocator& /*a*/, const PoolAllocator<U>& /*b*/) noexcept {
        return true;
    }
};

}  // namespace engine

// Class-level allocation functions through the pool (see above). The
// placement form is declared again because a class-level operator new hides it.
#define ENGINE_POOLED_STORAGE                                                                                \
    static void* operator new(std::size_t size) { return ::engine::ObjectPool::Allocate(size); }            \
    static void operator delete(void* block, std::size_t size) noexcept {                                   \
        ::engine::ObjectPool::Free(block, size);                                                             \
    }                                                                                                        \
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); } \
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {           \
        (void)size; /* the unsized form: clang before 19 has no sized deallocation by default */            \
        ::operator delete(block, align);                                                                     \
    }                                                                                                        \
    static void* operator new(std::size_t, void* where) noexcept { return where; }                          \
    static void operator delete(void*, void*) noexcept {}
