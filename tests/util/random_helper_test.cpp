/*
 * Checks the random helpers in two ways: with scripted draws, which pin the exact result at range
 * ends and ties, and with fixed seeds, which check ranges, proportions and repeatability over many
 * draws. RandomHelper draws from one shared source, so a call to Script or SetSeed governs the
 * draws that follow it until the next such call. Scripted expectations therefore depend on how
 * many draws each helper takes and in which order. After each test the fixture puts a seeded
 * source back.
 */
#include "util/random_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

/// Plays back fixed draws, so that the range conventions can be checked at
/// the very ends of the generator's output.
class ScriptedSource : public RandomSource {
public:
    // NextInt takes a modulo by the size of ints, so it must not be called while that list is
    // empty. The fixture's Script passes a single 0 by default for this reason.
    ScriptedSource(std::vector<double> doubles, std::vector<int> ints = {})
        : doubles_(std::move(doubles)), ints_(std::move(ints)) {}
    // Wraps round at the end of the list, so a script of one value answers each draw with that
    // value.
    double NextDouble() override {
        double d = doubles_[nextD_ % doubles_.size()];
        ++nextD_;
        return d;
    }
    // The bound is ignored: scripted integers are returned as they are and have to fit the range
    // the helper under test asks for.
    int NextInt(int) override { return ints_[nextI_++ % ints_.size()]; }

private:
    std::vector<double> doubles_;
    std::vector<int> ints_;
    size_t nextD_ = 0, nextI_ = 0;
};

/// The largest double below 1: it narrows to 1.0f.
constexpr double kTop = 1.0 - 0x1.0p-54;

class Random : public ::testing::Test {
protected:
    void Script(std::vector<double> d, std::vector<int> i = {0}) {
        RandomHelper::SetSource(std::make_unique<ScriptedSource>(std::move(d), std::move(i)));
    }
    // Replaces a script left by the test, which would otherwise keep answering draws in the next
    // one.
    void TearDown() override { RandomHelper::SetSeed(12345); }
};

TEST_F(Random, TopDrawNeverReachesTheExcludedEnds) {
    ASSERT_EQ(static_cast<float>(kTop), 1.0f);  // the case being guarded against
    Script({kTop});
    EXPECT_LT(RandomHelper::Range01(), 1.0f);
    EXPECT_LT(RandomHelper::Range(0.0f, 1.0f), 1.0f);
    EXPECT_LT(RandomHelper::Range(-1.0f, 1.0f), 1.0f);
    EXPECT_LT(RandomHelper::Range(2.5f, 7.25f), 7.25f);
    EXPECT_LT(RandomHelper::Range0ToMax(3.0f), 3.0f);
    // This range is mirrored, X - 2X * r, so the top draw approaches -X and it is the lower end
    // that must stay excluded.
    EXPECT_GT(RandomHelper::RangeMinuseXToPluseX(3.0f), -3.0f);
    // Integer ranges include both ends, unlike the float ranges above, so the top draw has to
    // reach 5.
    EXPECT_EQ(RandomHelper::RangeInt(3, 5), 5);
    EXPECT_EQ(RandomHelper::RangeInt(-2, -2), -2);
    EXPECT_EQ(RandomHelper::RandIndex(7), 6);
    EXPECT_EQ(RandomHelper::RandIndex(1), 0);
    EXPECT_TRUE(RandomHelper::GetRandomBool(1.0f));
    // The expected order is that of taking the last number still left on each draw.
    EXPECT_EQ(RandomHelper::CreateRandIntArray(1, 4), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(RandomHelper::GetIndexByRateArray(std::vector<int>{1, 1}), 1);
    // The list holds weight and value in turn: weight 1 for 10, weight 1 for 20. A draw just under
    // the total of 2 falls to the second pair.
    EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{1, 10, 1, 20}), 20);
}

TEST_F(Random, FloatRoundingOfTheSumStaysInsideTheRange) {
    // r < 1, yet min + (max - min) * r rounds to max at this magnitude.
    Script({0.99999994});
    // From 2^24 upwards neighbouring floats are 2 apart, so lo is the only float in [lo, hi). A
    // result that rounds up to hi has to be brought back to lo.
    const float lo = 16777216.0f, hi = 16777218.0f;
    ASSERT_EQ(lo + (hi - lo) * RandomHelper::Range01(), hi);
    EXPECT_LT(RandomHelper::Range(lo, hi), hi);
    EXPECT_GE(RandomHelper::Range(lo, hi), lo);
    // Integer bounds beyond float precision still give an integer in range.
    const int big = 16777217;
    // 16777217 is 2^24 + 1, which a float cannot hold; a detour through float would return
    // 16777216.
    int v = RandomHelper::RangeInt(big, big);
    EXPECT_EQ(v, big);
    // The upper bound is the largest int, so computing max + 1 or the range size in careless int
    // arithmetic could overflow.
    v = RandomHelper::RangeInt(2147483600, 2147483647);
    EXPECT_GE(v, 2147483600);
    EXPECT_LE(v, 2147483647);
}

TEST_F(Random, BottomDraw) {
    Script({0.0});
    EXPECT_EQ(RandomHelper::Range01(), 0.0f);
    EXPECT_EQ(RandomHelper::Range(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(RandomHelper::RangeMinuseXToPluseX(3.0f), 3.0f);  // r = 0 gives +X
    EXPECT_EQ(RandomHelper::RangeInt(3, 5), 3);
    EXPECT_FALSE(RandomHelper::GetRandomBool(0.0f));
    EXPECT_EQ(RandomHelper::GetRandomSign(), -1.0f);
    // The running weight 0 already meets a draw of 0, so an entry of weight 0 can be chosen here.
    // The value choice on the next line passes over it.
    EXPECT_EQ(RandomHelper::GetIndexByRateArray(std::vector<int>{0, 5}), 0);  // draw exactly 0
    EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{0, 7, 3, 9}), 9);  // strictly greater than 0
}

TEST_F(Random, SignAndBoolBoundaries) {
    // One draw per call, in this order; a helper that drew twice would shift the checks after it.
    Script({0.5, 0.5000001, 0.3, 0.3});
    EXPECT_EQ(RandomHelper::GetRandomSign(), -1.0f);  // exactly 0.5
    EXPECT_EQ(RandomHelper::GetRandomSign(), 1.0f);
    EXPECT_FALSE(RandomHelper::GetRandomBool(0.3f));  // r < rate, not <=
    EXPECT_TRUE(RandomHelper::RandomBool(0.30001f));
}

TEST_F(Random, RangeIntCoversBothEndsEvenly) {
    RandomHelper::SetSeed(7);
    std::map<int, int> counts;
    // Each value is expected 10000 times. The tolerance of 1000 is about twelve standard
    // deviations, so only a real bias, such as a half-width end bucket, fails.
    const int n = 30000;
    for (int i = 0; i < n; ++i)
        ++counts[RandomHelper::RangeInt(3, 5)];
    ASSERT_EQ(counts.size(), 3u);
    for (int v : {3, 4, 5})
        EXPECT_NEAR(counts[v], n / 3, n / 30) << v;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomHelper::RangeInt(4, 4), 4);
}

TEST_F(Random, SeedFixesTheSequence) {
    // Mixes float and integer draws so that both kinds have to repeat under the same seed.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(RandomHelper::Range01());
        v.push_back(static_cast<float>(RandomHelper::RangeInt(0, 1000)));
        return v;
    };
    RandomHelper::SetSeed(42);
    auto a = draw();
    RandomHelper::SetSeed(42);
    EXPECT_EQ(draw(), a);
    RandomHelper::SetSeed(43);
    EXPECT_NE(draw(), a);
}

TEST_F(Random, IndexHelpers) {
    RandomHelper::SetSeed(1);
    // A count of zero or less gives 0 rather than an error, so callers must check for an empty
    // list themselves before using the index.
    EXPECT_EQ(RandomHelper::RandIndex(0), 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RandomHelper::RandIndex(1), 0);
    EXPECT_EQ(RandomHelper::RandIndex(-4), 0);

    // Asking for at least as many as there are returns all indices in ascending order, without
    // shuffling.
    EXPECT_EQ(RandomHelper::RandIndexByNeedCount(5, 7), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(RandomHelper::RandIndexByNeedCount(0, 3).empty());
    EXPECT_TRUE(RandomHelper::RandIndexByNeedCount(5, 0).empty());
    for (int round = 0; round < 50; ++round) {
        auto picked = RandomHelper::RandIndexByNeedCount(5, 3);
        ASSERT_EQ(picked.size(), 3u);
        // Sorting brings duplicates next to each other, where adjacent_find would see them, and
        // puts the extremes at the two ends for the range check.
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(std::adjacent_find(picked.begin(), picked.end()), picked.end());
        EXPECT_GE(picked.front(), 0);
        EXPECT_LT(picked.back(), 5);
    }

    EXPECT_EQ(RandomHelper::CreateRandIntArray(3, 3), std::vector<int>{3});
    EXPECT_TRUE(RandomHelper::CreateRandIntArray(4, 2).empty());
    auto perm = RandomHelper::CreateRandIntArray(-3, 6);
    std::sort(perm.begin(), perm.end());
    // Both ends count: -3 to 6 makes 10 numbers.
    std::vector<int> want(10);
    std::iota(want.begin(), want.end(), -3);
    EXPECT_EQ(perm, want);
}

TEST_F(Random, DrawsWithoutReplacement) {
    RandomHelper::SetSeed(3);
    std::vector<std::string> src{"a", "b", "c"};
    // Chosen elements are removed from the source list. Asking for 5 of 3 yields all three and
    // leaves the source empty.
    auto got = RandomHelper::RandGetElement(src, 5);
    EXPECT_TRUE(src.empty());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));

    std::vector<int> nums{1, 2, 3, 4};
    auto two = RandomHelper::RandGetElement(nums, 2);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(nums.size(), 2u);

    // RandExtract takes the element at RandIndex(count).
    Script({0.5});
    std::vector<int> list{10, 20, 30, 40};
    // 0.5 * 4 = 2 selects the element 30, and the others keep their order.
    EXPECT_EQ(RandomHelper::RandExtract(list), 30);
    EXPECT_EQ(list, (std::vector<int>{10, 20, 40}));
    std::vector<int> empty;
    EXPECT_THROW(RandomHelper::RandExtract(empty), std::out_of_range);
}

TEST_F(Random, WeightedChoices) {
    RandomHelper::SetSeed(5);
    for (int i = 0; i < 20; ++i) {
        // With a total weight of 0 no value can win and the result is 0, which is not one of the
        // listed values. A lone weight without a value, as in {5}, ends the same way.
        EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{0, 7, 0, 9}), 0);
        EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{1, 7}), 7);
        EXPECT_EQ(RandomHelper::GetRandomItemInList({1, 7}), 7);
        EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{5}), 0);
        // -1 marks an empty weight list, whereas a list of zero weights still yields index 0.
        EXPECT_EQ(RandomHelper::GetIndexByRateArray(std::vector<int>{}), -1);
        EXPECT_EQ(RandomHelper::GetIndexByRateArray(std::vector<int>{0, 0}), 0);
    }
    // Weights pick in proportion: value 1 with weight 1, value 2 with weight 3.
    int twos = 0;
    for (int i = 0; i < 20000; ++i)
        twos += RandomHelper::GetRandomItem(std::vector<int>{1, 1, 3, 2}) == 2;
    // Weight 3 of 4 gives 20000 * 3/4 = 15000; the standard deviation is about 61, so 400 leaves
    // ample room.
    EXPECT_NEAR(twos, 15000, 400);
    int ones = 0;
    for (int i = 0; i < 20000; ++i)
        ones += RandomHelper::GetIndexByRateArray(std::vector<int>{1, 3}) == 1;
    EXPECT_NEAR(ones, 15000, 400);

    // Strictly greater (value choice) against greater or equal (index choice), at x = 1.
    Script({0.25});
    // x = 0.25 * 4 = 1. The first running weight, 1, is not greater than 1, so the value choice
    // moves on to 200; it is equal, so the index choice stops at 0.
    EXPECT_EQ(RandomHelper::GetRandomItem(std::vector<int>{1, 100, 3, 200}), 200);
    EXPECT_EQ(RandomHelper::GetIndexByRateArray(std::vector<int>{1, 3}), 0);
}

TEST_F(Random, DirectionsPositionsAndColoursDrawInOrder) {
    Script({0.75, 0.25, 0.5});
    // Each component is 2r - 1, x drawn first. It rises with the draw, so swapping in the mirrored
    // RangeMinuseXToPluseX would flip both signs.
    engine::Vector2 d = RandomHelper::GetRandDir();  // x = 0.5, y = -0.5 before normalising
    EXPECT_NEAR(d.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(d.y, -std::sqrt(0.5f), 1e-6f);

    Script({0.1, 0.2, 0.3});
    // One draw per channel in the order r, g, b; alpha is fixed at 1 and not drawn.
    engine::Color c = RandomHelper::RandColor();
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_EQ(c.a, 1.0f);

    Script({0.5, 0.25});
    // x = 0 + 2 * 0.5 = 1 and y = 10 + 4 * 0.25 = 11; x takes the first draw.
    engine::Vector2 p = RandomHelper::GetRandPos({0, 10}, {2, 14});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 11.0f);

    RandomHelper::SetSeed(9);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(RandomHelper::GetRandDir3D().magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(RandomHelper::GetRandomRoundPos({1, 1}, 3).x - 1.0f, 0.0f, 3.0001f);
    }
}

TEST_F(Random, RoundPositionAngleConvention) {
    // Equal lower and upper angles fix the direction whatever is drawn. Degrees start at up and
    // run counterclockwise, so 90 points to -x.
    engine::Vector2 a = RandomHelper::GetRandomRoundPosWithAngel({0, 0}, 2, 90, 90);
    EXPECT_NEAR(a.x, -2.0f, 1e-5f);
    EXPECT_NEAR(a.y, 0.0f, 1e-5f);
    engine::Vector2 b = RandomHelper::GetRandomRoundPosWithAngel({0, 0}, 2, 0, 0);
    EXPECT_NEAR(b.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.y, 2.0f, 1e-6f);
    engine::Vector2 c = RandomHelper::GetRandomRoundPosWithAngel({5, 5}, 1, 180, 180);
    EXPECT_NEAR(c.x, 5.0f, 1e-5f);
    EXPECT_NEAR(c.y, 4.0f, 1e-5f);
}

TEST_F(Random, ShufflesFollowTheirOnePassRule) {
    // Shuffle draws j with the integer draw over the whole range: j = 2, 2, 0.
    Script({0.0}, {2, 2, 0});
    std::vector<int> v{1, 2, 3};
    // Step by step: swapping 0 and 2 gives 3 2 1, swapping 1 and 2 gives 3 1 2, swapping 2 and 0
    // gives 2 1 3.
    RandomHelper::Shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{2, 1, 3}));

    // ShuffleT draws j with RandIndex: r = 0.9 gives j = 2 each time for 3 elements.
    Script({0.9});
    std::vector<std::string> s{"a", "b", "c"};
    RandomHelper::ShuffleT(s);  // (0,2): c b a; (1,2): c a b; i = 2 = j: skipped
    EXPECT_EQ(s, (std::vector<std::string>{"c", "a", "b"}));

    RandomHelper::SetSeed(11);
    std::vector<int> big(50);
    std::iota(big.begin(), big.end(), 0);
    auto shuffled = big;
    RandomHelper::Shuffle(shuffled);
    // The seed is fixed, so this outcome repeats from run to run. Sorting afterwards shows that no
    // element was lost or doubled.
    EXPECT_NE(shuffled, big);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, big);
}

TEST_F(Random, ManyDrawsStayInTheirRanges) {
    RandomHelper::SetSeed(2024);
    for (int i = 0; i < 20000; ++i) {
        float r = RandomHelper::Range(-0.5f, 0.5f);
        ASSERT_GE(r, -0.5f);
        ASSERT_LT(r, 0.5f);
        float m = RandomHelper::RangeMinuseXToPluseX(3.0f);
        // The open end is the lower one here, the reverse of Range above.
        ASSERT_GT(m, -3.0f);
        ASSERT_LE(m, 3.0f);
        int k = RandomHelper::RangeInt(-1, 1);
        ASSERT_GE(k, -1);
        ASSERT_LE(k, 1);
        int idx = RandomHelper::RandIndex(3);
        ASSERT_GE(idx, 0);
        ASSERT_LT(idx, 3);
    }
}

}  // namespace
