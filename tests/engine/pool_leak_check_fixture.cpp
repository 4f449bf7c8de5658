// Installs the pooled-block leak check (pool_leak_check.h) for every test of this suite.
#include "pool_leak_check.h"

namespace {

// Appended before main runs; the default printer comes first, so a failure
// raised here is reported under the test that leaked.
[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::testing::PoolLeakCheck);  // NOLINT: gtest owns it
    return true;
}();

}  // namespace
