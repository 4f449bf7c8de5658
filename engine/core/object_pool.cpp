/*
 * Serves small blocks from 64 KB slabs, with separate slabs for each 16-byte size class, and
 * passes other sizes to the global heap. Allocate takes the block freed last in its class, then
 * the untouched rest of the newest slab, and calls Refill when both are used up. Free pushes the
 * block back on its class's list, so it must get the same size as Allocate did. The class table
 * and the totals are shared without locks, and the live counts move only for pooled blocks.
 */
#include "engine/core/object_pool.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_ASAN 1
#endif
#endif

#ifdef ENGINE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Checked builds (debug and ASan) also make sure that every block freed here
// was handed out here, from the slabs of its size, and is not freed twice.
#if defined(ENGINE_POOL_ASAN) || !defined(NDEBUG)
#define ENGINE_POOL_CHECKED 1
#endif

namespace engine {

namespace {

constexpr std::size_t kGrain = ObjectPool::kGrain;
// 1024 / 16 + 1 gives 65 entries, so that the index is the slot size over 16; entry 0 stays unused
// because size 0 goes to the global heap.
constexpr std::size_t kClasses = ObjectPool::kMaxPooledBytes / kGrain + 1;
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::align_val_t kSlabAlign{64};

// The link lies in the freed block's own first bytes, which needs no extra memory but overwrites
// what the object left there.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free;
    char* bump;
    char* end;
    std::size_t live;
};

// Plain data, zero at start and never destroyed: objects freed while the
// program shuts down still find their slabs.
constinit SizeClass g_classes[kClasses] = {};
constinit std::size_t g_live = 0;
constinit std::size_t g_liveBytes = 0;
constinit std::size_t g_slabBytes = 0;

#ifdef ENGINE_POOL_CHECKED
/// Start of each slab -> the block size it holds.
std::map<const char*, std::size_t>& Slabs() {
    static auto* slabs = new std::map<const char*, std::size_t>();  // never destroyed, as above
    return *slabs;
}
[[noreturn]] void PoolFault(const char* what, const void* block, std::size_t size) {
    std::fprintf(stderr, "engine: object pool: %s (block %p, %zu bytes)\n", what, block, size);
    std::abort();
}
void CheckOwned(const void* block, std::size_t slot) {
    const char* p = static_cast<const char*>(block);
    // upper_bound finds the first slab that starts after p, so the one before it is the only slab
    // that can contain p.
    auto it = Slabs().upper_bound(p);
    if (it != Slabs().begin()) {
        --it;
        if (p < it->first + kSlabBytes) {
            if (it->second != slot) PoolFault("a block freed with another size than it was made with", block, slot);
            if (static_cast<std::size_t>(p - it->first) % slot != 0)
                PoolFault("a pointer into a block freed", block, slot);
            return;
        }
    }
    PoolFault("a block freed that the pool never handed out", block, slot);
}
#endif

void Refill(SizeClass& c, std::size_t slot) {
    char* slab = static_cast<char*>(::operator new(kSlabBytes, kSlabAlign));
    g_slabBytes += kSlabBytes;
    c.bump = slab;
    // Cuts off the tail that holds no whole block, so bump meets end exactly: for slot 48, 65536 %
    // 48 is 16 and end lies at 65520.
    c.end = slab + kSlabBytes - kSlabBytes % slot;
#ifdef ENGINE_POOL_CHECKED
    Slabs().emplace(slab, slot);
#endif
#ifdef ENGINE_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(slab, kSlabBytes);
#endif
}

}  // namespace

void* ObjectPool::Allocate(std::size_t size) {
    if (size > kMaxPooledBytes || size == 0) return ::operator new(size);
    // Rounds up: 20 bytes give index 2 and slot 32.
    const std::size_t index = (size + kGrain - 1) / kGrain;
    const std::size_t slot = index * kGrain;
    SizeClass& c = g_classes[index];
    void* block;
    if (FreeBlock* f = c.free) {
#ifdef ENGINE_POOL_ASAN
        // The whole block was poisoned when freed, so it must be opened before its link is read.
        ASAN_UNPOISON_MEMORY_REGION(f, slot);
#endif
        c.free = f->next;
        block = f;
    } else {
        if (c.bump == c.end) Refill(c, slot);
        block = c.bump;
        c.bump += slot;
#ifdef ENGINE_POOL_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, slot);
#endif
    }
    ++c.live;
    ++g_live;
    g_liveBytes += slot;
    return block;
}

void ObjectPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kMaxPooledBytes || size == 0) {
        ::operator delete(block);  // unsized: clang before 19 declares no sized delete by default
        return;
    }
    const std::size_t index = (size + kGrain - 1) / kGrain;
    [[maybe_unused]] const std::size_t slot = index * kGrain;
#ifdef ENGINE_POOL_CHECKED
    CheckOwned(block, slot);
#endif
#ifdef ENGINE_POOL_ASAN
    if (__asan_address_is_poisoned(block)) PoolFault("a block freed twice", block, slot);
#endif
    SizeClass& c = g_classes[index];
    auto* f = static_cast<FreeBlock*>(block);
    f->next = c.free;
    c.free = f;
    --c.live;
    --g_live;
    g_liveBytes -= slot;
#ifdef ENGINE_POOL_ASAN
    // Comes last, because writing the link above would otherwise touch poisoned memory.
    ASAN_POISON_MEMORY_REGION(block, slot);
#endif
}

std::size_t ObjectPool::LiveBlocks() noexcept {
    return g_live;
}

std::size_t ObjectPool::LiveBlocksOfSlot(std::size_t slotBytes) noexcept {
    if (slotBytes == 0 || slotBytes > kMaxPooledBytes || slotBytes % kGrain != 0) return 0;
    return g_classes[slotBytes / kGrain].live;
}

std::size_t ObjectPool::LiveBytes() noexcept {
    return g_liveBytes;
}

std::size_t ObjectPool::SlabBytes() noexcept {
    return g_slabBytes;
}

}  // namespace engine
