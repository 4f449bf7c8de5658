/*
 * Exercises the list, array, sort, pair and singleton helpers on small literal data and compares
 * whole results, so a wrong order or a stray element fails as surely as a wrong value. Where a
 * helper refuses a bad range, a log capture counts the complaints next to the check that the
 * destination is unchanged. The tests share one constant list of five letters and otherwise build
 * their own data. The singleton and its construction counter are the state that lives on for the
 * whole process.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "util/array_helper.h"
#include "util/list_helper.h"
#include "util/singleton.h"
#include "util/sort_helper.h"
#include "util/two_int.h"

namespace {

using V = std::vector<std::string>;
// Five elements, so the valid indexes are 0 to 4 and an end of 5 is the first one out of range.
const V kAtoE = {"a", "b", "c", "d", "e"};

TEST(ListHelper, ToStringJoinsWithBareCommas) {
    EXPECT_EQ(ListHelper::ToString(std::vector<int>{1, 2, 3}), "1,2,3");
    EXPECT_EQ(ListHelper::ToString(std::vector<int>{}), "");
    EXPECT_EQ(ListHelper::ToString(std::vector<float>{1.5f, -2.0f}), "1.5,-2");
    EXPECT_EQ(ListHelper::ToString(V{"x", "y z"}), "x,y z");
}

// One index pair with the expected result of both range functions. GetSubList includes both ends,
// while SubListFromIndexToIndex keeps both ends and removes what lies strictly between them: for 1
// and 3 the first gives b, c, d and the second drops just c.
struct SubCase {
    int start, end;
    V sub;  // GetSubList
    V cut;  // SubListFromIndexToIndex
};

class SubLists : public ::testing::TestWithParam<SubCase> {};

// Both functions need 0 <= start < end < count and return an empty list otherwise, so the bad rows
// expect two empty lists. For neighbours such as 0 and 1 nothing lies between, and the cut list
// equals the source.
TEST_P(SubLists, NeedStartBelowEndBelowCount) {
    const SubCase c = GetParam();
    EXPECT_EQ(ListHelper::GetSubList(kAtoE, c.start, c.end), c.sub);
    EXPECT_EQ(ListHelper::SubListFromIndexToIndex(kAtoE, c.start, c.end), c.cut);
}

INSTANTIATE_TEST_SUITE_P(ListHelper, SubLists,
                         ::testing::Values(SubCase{1, 3, {"b", "c", "d"}, {"a", "b", "d", "e"}},
                                           SubCase{0, 4, kAtoE, {"a", "e"}},
                                           SubCase{0, 1, {"a", "b"}, {"a", "b", "c", "d", "e"}},
                                           SubCase{2, 2, {}, {}},    // equal: empty, not one element
                                           SubCase{3, 1, {}, {}},    // reversed
                                           SubCase{-1, 2, {}, {}},   // before the start
                                           SubCase{1, 5, {}, {}}));  // end == count

TEST(ListHelper, RateIndexRoundsHalvesToEvenAndStaysBelowCount) {
    struct Case {
        int count;
        float rate;
        int index;
    };
    // 10 * 0.25 = 2.5 goes down to 2, but 10 * 0.35 = 3.5 goes up to 4, the even neighbour in both
    // cases. 10 * 0.96 = 9.6 rounds to 10, which equals the count, and gives 0 instead of the last
    // index. A negative rate is not raised to 0: -0.3 gives -3.
    for (const Case& c :
         {Case{10, 0.25f, 2}, Case{10, 0.35f, 4}, Case{10, 0.15f, 2}, Case{10, 0.96f, 0}, Case{10, 0.94f, 9},
          Case{4, 0.375f, 2}, Case{4, 0.625f, 2}, Case{0, 0.5f, 0}, Case{10, 0.0f, 0}, Case{10, -0.3f, -3}})
        EXPECT_EQ(ListHelper::GetRateIndex(c.count, c.rate), c.index) << c.count << " * " << c.rate;
}

TEST(ListHelper, CopyToListKeepsTheOldContentsForAnEmptyOrMissingArray) {
    V list = {"old"};
    ListHelper::CopyToList(list, V{});
    EXPECT_EQ(list, V{"old"});
    // nullptr carries no element type, so the template argument has to be spelled out.
    ListHelper::CopyToList<std::string>(list, nullptr);
    EXPECT_EQ(list, V{"old"});
    // A filled array replaces the old contents; it is not appended to them.
    ListHelper::CopyToList(list, V{"n1", "n2"});
    EXPECT_EQ(list, (V{"n1", "n2"}));
}

TEST(ListHelper, ClearAndNullOnlyTouchesAnExistingList) {
    V owned = {"a"};
    V* ref = &owned;
    // Empties the vector and nulls the caller's pointer but does not delete the vector, which here
    // is a local variable.
    ListHelper::ClearAndNull(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(owned.empty());
    ListHelper::ClearAndNull(ref);  // no list: nothing
    EXPECT_EQ(ref, nullptr);
}

TEST(ListHelper, AddAllConcatPushAndListTest) {
    V list = {"a"};
    ListHelper::AddAll(list, V{"b", "c"});
    // A map contributes its values in key order, so x (key 1) comes before y (key 2) although it
    // was listed second.
    ListHelper::AddAll(list, std::map<int, std::string>{{2, "y"}, {1, "x"}});  // map order
    EXPECT_EQ(list, (V{"a", "b", "c", "x", "y"}));
    EXPECT_EQ(ListHelper::Concat(V{"a"}, V{"b"}), (V{"a", "b"}));
    std::vector<int> nums = {1, 5};
    // ListTest adds 1 to the elements in place and returns the same list, hence the address
    // comparison.
    EXPECT_EQ(&ListHelper::ListTest(nums), &nums);
    EXPECT_EQ(nums, (std::vector<int>{2, 6}));
}

TEST(ListHelper, PushOfARangeChecksItAgainstTheSource) {
    engine::log::Capture log;
    V dest = {"z"};
    // The last two arguments are a start and a length, not two indexes: start 1 and length 3
    // append b, c, d.
    EXPECT_TRUE(ListHelper::Push(dest, kAtoE, 1, 3));
    EXPECT_EQ(dest, (V{"z", "b", "c", "d"}));
    EXPECT_TRUE(ListHelper::Push(dest, kAtoE, 5, 0));  // an empty range at the end
    // In turn: 3 + 3 runs past the five elements, a negative start, a negative length, and a start
    // beyond the end, which is refused even for length 0. Start 5 with length 0 above is still
    // accepted.
    for (auto [pos, n] : {std::pair{3, 3}, std::pair{-1, 2}, std::pair{0, -1}, std::pair{6, 0}}) {
        EXPECT_FALSE(ListHelper::Push(dest, kAtoE, pos, n)) << pos << "," << n;
    }
    EXPECT_EQ(dest.size(), 4u) << "a bad range appends nothing";
    EXPECT_EQ(log.Count("ListHelper.Push"), 4u);
}

TEST(ArrayHelper, FillIntoADestinationChecksBothArrays) {
    engine::log::Capture log;
    std::vector<int> dest(5, 0);
    // Copies the first 2 source elements to index 3 onwards, filling slots 3 and 4, so the range
    // ends exactly at the end of the destination.
    EXPECT_TRUE(ArrayHelper::Fill(std::vector<int>{7, 8}, dest, 3, 2));
    EXPECT_EQ(dest, (std::vector<int>{0, 0, 0, 7, 8}));
    EXPECT_FALSE(ArrayHelper::Fill(std::vector<int>{1, 2}, dest, 4, 2));   // past the destination
    EXPECT_FALSE(ArrayHelper::Fill(std::vector<int>{1, 2}, dest, 0, 3));   // more than the source
    EXPECT_FALSE(ArrayHelper::Fill(std::vector<int>{1, 2}, dest, -1, 1));  // before the start
    EXPECT_EQ(dest, (std::vector<int>{0, 0, 0, 7, 8})) << "nothing written by a bad range";
    EXPECT_EQ(log.Count("ArrayHelper.Fill"), 3u);
    // This overload returns the array with the value appended the given number of times; a
    // negative number appends nothing.
    EXPECT_EQ(ArrayHelper::Fill(std::vector<int>{1}, 9, 2), (std::vector<int>{1, 9, 9}));
    EXPECT_EQ(ArrayHelper::Fill(std::vector<int>{1}, 9, -2), (std::vector<int>{1}));
}

// Element that records how many cloning steps lie between it and an original, so a copy shows it
// was made by a single Clone call. A negative v makes Clone return null.
struct Cell {
    int v = 0;
    int clones = 0;
    [[nodiscard]] std::shared_ptr<Cell> Clone() const {
        if (v < 0) return nullptr;  // an element that cannot be cloned
        return std::make_shared<Cell>(Cell{v, clones + 1});
    }
};

TEST(ArrayHelper, ClonesAreDeepAndAFailedCloneLeavesNull) {
    using P = std::shared_ptr<Cell>;
    const std::vector<P> src = {std::make_shared<Cell>(Cell{1}), nullptr, std::make_shared<Cell>(Cell{-1})};
    // Both helpers return the same vector type, so one loop holds them to the same rules: new
    // objects for the elements, null kept as null, and null where Clone fails, with the positions
    // unchanged.
    for (const auto& out : {ArrayHelper::Clone(src), ListHelper::Clone(src)}) {
        ASSERT_EQ(out.size(), 3u);
        ASSERT_NE(out[0], nullptr);
        EXPECT_NE(out[0], src[0]);
        EXPECT_EQ(out[0]->clones, 1);
        EXPECT_EQ(out[1], nullptr);
        EXPECT_EQ(out[2], nullptr);
    }
    // The same object sits in three slots, so distinct pointers in the copy show that sharing is
    // not carried over.
    const std::vector<std::vector<P>> grid = {{src[0]}, {src[0], src[0]}};
    const auto copy = ArrayHelper::Clone(grid);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].size(), 2u);
    EXPECT_NE(copy[1][0], copy[1][1]) << "every element cloned on its own";
    const auto fresh = ArrayHelper::CreateArray<P>(2);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[0], nullptr);
    EXPECT_NE(fresh[0], fresh[1]);
}

TEST(SortHelper, BubbleSortsAreStableBothWays) {
    // The second number is the original position, which makes equal keys tell apart. Descending
    // gives 3, then the 2s from positions 0 and 2, then the 1s from positions 1 and 4.
    std::vector<SortData> d = {{2, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 4}};
    SortHelper::BubbleSort(d, true);
    std::vector<int> order;
    for (const auto& e : d)
        order.push_back(e.IndexBeforeSort);
    EXPECT_EQ(order, (std::vector<int>{3, 0, 2, 1, 4}));
    // Sorts the already reordered list, so stability here means keeping the order left by the
    // first sort.
    SortHelper::BubbleSort(d, false);
    order.clear();
    for (const auto& e : d)
        order.push_back(e.IndexBeforeSort);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 0, 2, 3}));

    std::vector<float> f = {0.5f, -1.0f, 3.0f};
    SortHelper::BubbleSort(f, false);
    EXPECT_EQ(f, (std::vector<float>{-1.0f, 0.5f, 3.0f}));

    V words = {"bb", "a", "cc", "d"};
    int calls = 0;
    SortHelper::BubbleSort(
        words,
        [&](const std::string& s) {
            ++calls;
            return static_cast<int>(s.size());
        },
        true);
    EXPECT_EQ(words, (V{"bb", "cc", "a", "d"}));
    // 6 comparisons times 2 keys make 12 calls. The second pass swaps nothing, so a sort that
    // stopped early would make 10, and one that cached its keys would make 4.
    EXPECT_EQ(calls, 12) << "both keys of every comparison, every pass (3 + 2 + 1 comparisons)";
}

// x, var1 and i reach the first number, y, var2 and j the second. The accessors return references,
// so writing through one name shows through the others: 4 + 1 set by var2 is read as y and j.
TEST(TwoInt, TheThreeNamesShareTwoFields) {
    TwoInt t(3, 4);
    t.i() = 7;
    t.var2() += 1;
    EXPECT_EQ(t.x(), 7);
    EXPECT_EQ(t.var1(), 7);
    EXPECT_EQ(t.y(), 5);
    EXPECT_EQ(t.j(), 5);
    EXPECT_EQ(TwoInt(), TwoInt(0, 0));
    TwoString s("a", "b");
    s.str2() = "c";
    EXPECT_EQ(s.two, "c");
    EXPECT_EQ(s.str1(), "a");
}

// Counts constructions per process and Init calls per object. The first count is static, so the
// check for 1 holds as long as nothing else in the program constructs a Counted.
struct Counted : InitAbleObject {
    static inline int made = 0;
    int inits = 0;
    Counted() { ++made; }
    void Init() override { ++inits; }
};

TEST(Singleton, CreatesAndInitialisesOnce) {
    Counted& a = Singleton<Counted>::Instance();
    Counted& b = Singleton<Counted>::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Counted::made, 1);
    EXPECT_EQ(a.inits, 1);
}

}  // namespace
