#pragma once
// Scene objects, components and their component lists come from the engine's
// object pool, which LeakSanitizer cannot see into: a pooled block that is
// never freed sits in a slab the pool still holds. PoolLeakCheck fails any
// test that made a test world and tore it down while pooled blocks made
// during the test are still live, and says which sizes they have. Every
// engine test runs under it (pool_leak_check_fixture.cpp).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/object_pool.h"
#include "engine/testing/test_world.h"

namespace engine::testing {

class PoolLeakCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override {
        madeBefore_ = TestWorld::MadeCount();
        liveBefore_ = ObjectPool::LiveBlocks();
        for (std::size_t i = 0; i < kSlots; ++i)
            bySlot_[i] = ObjectPool::LiveBlocksOfSlot((i + 1) * ObjectPool::kGrain);
    }

    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        // Only a test that built a world and tore every world down again has a count to compare.
        if (TestWorld::MadeCount() == madeBefore_ || TestWorld::LiveCount() != 0) return;
        if (ObjectPool::LiveBlocks() <= liveBefore_) return;
        std::string sizes;
        for (std::size_t i = 0; i < kSlots; ++i) {
            const std::size_t slot = (i + 1) * ObjectPool::kGrain;
            const std::size_t now = ObjectPool::LiveBlocksOfSlot(slot);
            if (now <= bySlot_[i]) continue;
            if (!sizes.empty()) sizes += ", ";
            sizes += std::to_string(now - bySlot_[i]) + " of " + std::to_string(slot) + " bytes";
        }
        ADD_FAILURE() << "object pool: " << ObjectPool::LiveBlocks() - liveBefore_
                      << " pooled block(s) made during this test are still live after its test world was torn "
                         "down ("
                      << sizes
                      << "): a scene object, component or component list leaked (a released or never "
                         "adopted unique_ptr, a detached tree kept past the world)";
    }

private:
    static constexpr std::size_t kSlots = ObjectPool::kMaxPooledBytes / ObjectPool::kGrain;
    long long madeBefore_ = 0;
    std::size_t liveBefore_ = 0;
    std::array<std::size_t, kSlots> bySlot_{};
};

}  // namespace engine::testing
