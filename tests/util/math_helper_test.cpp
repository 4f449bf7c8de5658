/*
 * Checks the numeric, angle, direction and line-of-sight helpers, mainly at the values where a
 * result flips: interval ends, touching edges, half turns and parallel lines. Most of the data
 * sits in tables whose rows print their name or input on failure, so one loop covers many cases.
 * The helpers are called as static functions and need no setup, except that the sector test takes
 * its observer and target from a test world and reads the log.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/math/quaternion.h"
#include "engine/testing/test_world.h"
#include "util/angle_helper.h"
#include "util/dir_rotation.h"
#include "util/math_helper.h"
#include "util/sight_check_helper.h"

using engine::Vector2;
using engine::Vector3;

TEST(MathHelper, ClampsAndRanges) {
    // CheckMax caps a value at the upper limit and CheckMin lifts it to the lower one, so the
    // result of CheckMax is the smaller of its two arguments.
    EXPECT_EQ(MathHelper::CheckMax(5, 3), 3);
    EXPECT_EQ(MathHelper::CheckMax(3, 3), 3);
    EXPECT_EQ(MathHelper::CheckMax(-1, 3), -1);
    EXPECT_EQ(MathHelper::CheckMin(-1, 0), 0);
    EXPECT_EQ(MathHelper::CheckMin(2, 0), 2);
    // Both ends belong to the interval: 0 and 1 are inside and come back unchanged, while -1 and 2
    // move to the nearer end.
    struct Case {
        float n, lo, hi, clip;
        bool in;
    } cases[] = {{-1, 0, 1, 0, false},
                 {0, 0, 1, 0, true},
                 {0.5f, 0, 1, 0.5f, true},
                 {1, 0, 1, 1, true},
                 {2, 0, 1, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::Clip(c.n, c.lo, c.hi), c.clip) << c.n;
        EXPECT_EQ(MathHelper::IsInClip(c.n, c.lo, c.hi), c.in) << c.n;
    }
    EXPECT_TRUE(MathHelper::CheckMinMaxInt(3, 3, 5));
    EXPECT_TRUE(MathHelper::CheckMinMaxInt(5, 3, 5));
    EXPECT_FALSE(MathHelper::CheckMinMaxInt(6, 3, 5));
    EXPECT_FALSE(MathHelper::CheckMinMaxInt(2, 3, 5));
    // The axes are clipped independently: -3 rises to 0 and 9 falls to 4. For the inside test
    // below, one axis out of range is enough to fail.
    Vector2 c = MathHelper::ClipVec2({-3, 9}, {0, 0}, {4, 4});
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 4);
    EXPECT_TRUE(MathHelper::IsInClipVec2({4, 0}, {0, 0}, {4, 4}));
    EXPECT_FALSE(MathHelper::IsInClipVec2({4, 4.001f}, {0, 0}, {4, 4}));
}

TEST(MathHelper, ZeroTestsAndSign) {
    // The tolerance includes its own limit: one millionth counts as zero on either side, two
    // millionths do not.
    struct Case {
        float x;
        bool zero;
    } cases[] = {{0, true},          {-0.0f, true},      {0.000001f, true},
                 {-0.000001f, true}, {0.000002f, false}, {-0.000002f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MathHelper::IsZero(c.x), c.zero) << c.x;
    EXPECT_TRUE(MathHelper::IsZeroVec2({0.000001f, -0.000001f}));
    EXPECT_FALSE(MathHelper::IsZeroVec2({0, 0.00001f}));
    EXPECT_TRUE(MathHelper::IsSameVec2({1, 2}, {1, 2}));
    EXPECT_FALSE(MathHelper::IsSameVec2({1, 2}, {1, 2.0000002f}));  // no tolerance, unlike Vector2 ==
    EXPECT_EQ(MathHelper::GetSign(0), 1);
    // Negative zero compares equal to zero, so it gets 1 like zero does; the sign bit is not
    // looked at.
    EXPECT_EQ(MathHelper::GetSign(-0.0f), 1);
    EXPECT_EQ(MathHelper::GetSign(-0.5f), -1);
    EXPECT_EQ(MathHelper::GetSign(3), 1);
}

TEST(MathHelper, InterpolationAndMinMax) {
    EXPECT_FLOAT_EQ(MathHelper::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(MathHelper::Lerp(2, 4, 1.5f), 5.0f);  // unclamped
    EXPECT_FLOAT_EQ(MathHelper::GetRate(2, 4, -1), 0.0f);
    // (3 - 2) / (4 - 2) = 0.5. Unlike Lerp above, values outside the range are held at 0 or 1.
    EXPECT_FLOAT_EQ(MathHelper::GetLerpRateWithMaxMin(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(MathHelper::GetLerpRateWithMaxMin(2, 4, 5), 1.0f);
    EXPECT_FLOAT_EQ(MathHelper::GetLerpRateWithMaxMin(2, 4, 1), 0.0f);
    EXPECT_FLOAT_EQ(MathHelper::GetLerpRateWithMaxMin(2, 4, 4), 1.0f);
    // The middle of the numbers 1 to n, (n + 1) / 2, so 4 gives 2.5 and not 2.
    EXPECT_FLOAT_EQ(MathHelper::GetMidNum(4), 2.5f);
    EXPECT_FLOAT_EQ(MathHelper::GetMidNum(1), 1.0f);
    EXPECT_EQ(MathHelper::GetMin(3, -1), -1);
    EXPECT_EQ(MathHelper::GetMax(3, -1), 3);
    EXPECT_EQ(MathHelper::GetMin(3, 9, -4, 0), -4);
    EXPECT_EQ(MathHelper::GetMax(3, 9, -4, 0), 9);
    // Minimum and maximum are taken per axis, so the result can be a corner that is none of the
    // inputs: x = -2 comes from the second point and y = -7 from the third.
    Vector2 lo = MathHelper::GetMinVec2({1, 5}, {-2, 3}, {4, -7}, {0, 0});
    Vector2 hi = MathHelper::GetMaxVec2({1, 5}, {-2, 3}, {4, -7}, {0, 0});
    EXPECT_EQ(lo.x, -2);
    EXPECT_EQ(lo.y, -7);
    EXPECT_EQ(hi.x, 4);
    EXPECT_EQ(hi.y, 5);
    Vector3 r;
    // The sum is written to the first argument and also returned, so one check reads each: 3 + 6 =
    // 9 from r and 1 + 4 = 5 from ret.
    Vector3 ret = MathHelper::Vec3Add(r, {1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(r.z, 9);
    EXPECT_EQ(ret.x, 5);
    MathHelper::Vec3Sub(r, {1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(r.y, -3);
    int a = 1, b = 2;
    MathHelper::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// The points define endless lines, not segments. In the row that crosses outside, the second line
// has slope 2 and meets y = 0 at x = 5.5, beyond the end of the first pair. Vertical lines have no
// finite slope and are tried in both argument orders.
TEST(MathHelper, LineIntersection) {
    struct Case {
        const char* name;
        Vector2 a1, a2, b1, b2, want;
    } cases[] = {
        {"diagonal and vertical", {0, 0}, {2, 2}, {1, 5}, {1, 9}, {1, 1}},
        {"vertical and diagonal", {1, 5}, {1, 9}, {0, 0}, {2, 2}, {1, 1}},
        {"two slopes", {0, 0}, {1, 1}, {0, 2}, {1, 1}, {1, 1}},
        {"crossing outside the segments", {0, 0}, {1, 0}, {5, -1}, {6, 1}, {5.5f, 0}},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 0}},
        {"same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 0}},
        {"both vertical", {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}},
        {"horizontal and vertical", {-3, 4}, {3, 4}, {2, -1}, {2, 1}, {2, 4}},
    };
    for (const Case& c : cases) {
        Vector2 p = MathHelper::GetIntersection(c.a1, c.a2, c.b1, c.b2);
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << c.name;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << c.name;
    }
}

// Overlap needs a shared area: rectangles that just touch along an edge do not collide, while
// identical or nested ones do.
TEST(MathHelper, RectangleOverlap) {
    struct Case {
        const char* name;
        Vector2 min1, max1, min2, max2;
        bool hit;
    } cases[] = {
        {"touching right edge", {0, 0}, {2, 2}, {2, 0}, {4, 2}, false},
        {"touching left edge", {2, 0}, {4, 2}, {0, 0}, {2, 2}, false},
        {"touching top edge", {0, 0}, {2, 2}, {0, 2}, {2, 4}, false},
        {"overlapping", {0, 0}, {2, 2}, {1, 1}, {3, 3}, true},
        {"contained", {0, 0}, {4, 4}, {1, 1}, {2, 2}, true},
        {"containing", {1, 1}, {2, 2}, {0, 0}, {4, 4}, true},
        {"apart", {0, 0}, {1, 1}, {5, 5}, {6, 6}, false},
        {"same", {0, 0}, {1, 1}, {0, 0}, {1, 1}, true},
        {"above", {0, 3}, {2, 4}, {0, 0}, {2, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::isCollsionWithRect(c.min1, c.max1, c.min2, c.max2), c.hit) << c.name;
        // The second overload takes corner, width and height, so the sizes are derived as max
        // minus min. A rectangle from (1, 1) to (2, 2) becomes 1, 1, 1, 1, and both forms must
        // agree on each row.
        EXPECT_EQ(
            MathHelper::isCollsionWithRect(c.min1.x, c.min1.y, c.max1.x - c.min1.x, c.max1.y - c.min1.y,
                                           c.min2.x, c.min2.y, c.max2.x - c.min2.x, c.max2.y - c.min2.y),
            c.hit)
            << c.name << " (width form)";
    }
}

TEST(MathHelper, SplitIntoDigits) {
    // The count fixes the length of the result. Short numbers are padded with zeros on the high
    // side, and long ones lose their high digits: 1234 with 2 places keeps 3 and 4. The flag puts
    // the highest digit first.
    EXPECT_EQ(MathHelper::SpliteIntNum(1234, 6, true), (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(MathHelper::SpliteIntNum(1234, 2, false), (std::vector<int>{4, 3}));
    EXPECT_EQ(MathHelper::SpliteIntNum(1234, 2, true), (std::vector<int>{3, 4}));
    // The remainder takes the sign of the dividend in C++, so the digits of -56 come out as -6 and
    // -5.
    EXPECT_EQ(MathHelper::SpliteIntNum(-56, 3, false), (std::vector<int>{-6, -5, 0}));
    EXPECT_EQ(MathHelper::SpliteIntNum(0, 1, true), (std::vector<int>{0}));
    EXPECT_TRUE(MathHelper::SpliteIntNum(99, 0, true).empty());
    EXPECT_TRUE(MathHelper::SpliteIntNum(99, -3, true).empty());
}

// One function maps to 0 up to but not including 360, the other to above -180 up to and including
// 180. A half turn therefore has one form in each range: -180 becomes 180 in both, and 181 becomes
// 181 - 360 = -179 in the second.
TEST(AngleHelper, NormalisationAtTheSeams) {
    struct Case {
        float in, to360, toPi;
    } cases[] = {
        {-30, 330, -30},
        {360, 0, 0},
        {725, 5, 5},
        {0, 0, 0},
        {180, 180, 180},
        {181, 181, -179},
        {-180, 180, 180},
        {-181, 179, 179},
        {359.5f, 359.5f, -0.5f},
        {-360, 0, 0},
        {-720.25f, 359.75f, -0.25f},
        {540, 180, 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleHelper::LimitAngleIn0_360(c.in), c.to360, 1e-3f) << c.in;
        EXPECT_NEAR(AngleHelper::LimitAngleInNPI_PI(c.in), c.toPi, 1e-3f) << c.in;
    }
    // Sweeps several turns in both directions in a step that does not divide a full turn, to hold
    // the open and closed ends of the two ranges between the table's values as well.
    for (float a = -1000; a < 1000; a += 0.37f) {
        float r = AngleHelper::LimitAngleIn0_360(a);
        ASSERT_GE(r, 0.0f) << a;
        ASSERT_LT(r, 360.0f) << a;
        float p = AngleHelper::LimitAngleInNPI_PI(a);
        ASSERT_GT(p, -180.0f) << a;
        ASSERT_LE(p, 180.0f) << a;
    }
    EXPECT_FLOAT_EQ(AngleHelper::AngleToRadius(180), 3.1415927f);
    EXPECT_FLOAT_EQ(AngleHelper::AngleToRadius(90), MathHelper::HalfPi);
    EXPECT_FLOAT_EQ(MathHelper::Pi, 3.1415927f);
}

TEST(DirRotation, NextDirAndRotations) {
    // Four quarter turns must lead back to the start from any direction; the checks below then fix
    // the sense as clockwise: up, right, down, left.
    for (Dir4 start : {Dir4::up, Dir4::down, Dir4::left, Dir4::right}) {
        Dir4 d = start;
        for (int i = 0; i < 4; ++i)
            d = DirRotation::GetNextDir(d);
        EXPECT_EQ(d, start);
    }
    EXPECT_EQ(DirRotation::GetNextDir(Dir4::up), Dir4::right);
    EXPECT_EQ(DirRotation::GetNextDir(Dir4::right), Dir4::down);
    EXPECT_EQ(DirRotation::GetNextDir(Dir4::down), Dir4::left);
    EXPECT_EQ(DirRotation::GetNextDir(Dir4::left), Dir4::up);
    // A value outside the enum is handed back unchanged.
    EXPECT_EQ(DirRotation::GetNextDir(static_cast<Dir4>(9)), static_cast<Dir4>(9));

    // Offsets run from 0 down to -270 in steps of 90, in the order up, left, down, right.
    EXPECT_EQ(DirRotation::GetRotationOffsetFromUP(Dir4::up), 0);
    EXPECT_EQ(DirRotation::GetRotationOffsetFromUP(Dir4::down), -180);
    EXPECT_EQ(DirRotation::GetRotationOffsetFromUP(Dir4::left), -90);
    EXPECT_EQ(DirRotation::GetRotationOffsetFromUP(Dir4::right), -270);
    EXPECT_EQ(DirRotation::GetRotationOffsetFromUP(static_cast<Dir4>(-1)), 0);

    // The rotation is the offset of the second direction minus that of the first: 0 - (-90) = 90.
    // It is not reduced to the shorter way round, so up to right stays -270 rather than 90.
    EXPECT_EQ(DirRotation::GetRotation(Dir4::left, Dir4::up), 90);
    EXPECT_EQ(DirRotation::GetRotation(Dir4::down, Dir4::left), 90);
    EXPECT_EQ(DirRotation::GetRotation(Dir4::up, Dir4::right), -270);
    EXPECT_EQ(DirRotation::GetRotation(Dir4::right, Dir4::right), 0);
    // An invalid direction makes the whole result 0. Treating just its offset as 0 would give -180
    // here.
    EXPECT_EQ(DirRotation::GetRotation(static_cast<Dir4>(4), Dir4::down), 0);
    // The numeric values are fixed here because code that stores or casts a direction depends on
    // them.
    EXPECT_EQ(static_cast<int>(Dir8::downRight), 7);
    EXPECT_EQ(static_cast<int>(Dir8::upLeft), 4);
}

TEST(SightCheckHelper, SectorTestOnTheBoundaries) {
    engine::testing::TestWorld world;
    engine::Transform* eye = world.Create("eye")->transform();
    engine::Transform* target = world.Create("target")->transform();
    eye->SetPosition({0, 0, 0});
    // Puts the target at an angle from +z, the eye's unrotated forward, and at a distance in the
    // ground plane, then asks for a reach of 5 and a sector of 90 degrees.
    auto at = [&](float degrees, float distance) {
        float r = degrees * 3.14159265f / 180.0f;
        target->SetPosition({std::sin(r) * distance, 0, std::cos(r) * distance});
        return SightCheckHelper::CheckIsInSight(5, 90, eye, target);
    };
    EXPECT_TRUE(at(0, 4.999f));
    EXPECT_FALSE(at(0, 5.0f));  // the distance limit is strict
    // The angle is the full width of the sector, so 90 allows 45 to either side: 44 is in, 46 is
    // out.
    EXPECT_TRUE(at(44, 3));
    EXPECT_FALSE(at(46, 3));
    EXPECT_TRUE(at(-44, 3));
    EXPECT_FALSE(at(180, 1));
    // The observer's rotation turns the sector: facing +x, a target on +x is ahead.
    eye->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    target->SetPosition({3, 0, 0});
    engine::log::Capture cap;
    EXPECT_TRUE(SightCheckHelper::CheckIsInSight(5, 10, eye, target));
    EXPECT_TRUE(cap.Contains("在扇形范围内"));
    target->SetPosition({0, 0, 3});
    // The hit above left its message in the capture; without clearing it, the check that a miss
    // logs no such message would fail.
    cap.Clear();
    EXPECT_FALSE(SightCheckHelper::CheckIsInSight(5, 10, eye, target));
    EXPECT_FALSE(cap.Contains("在扇形范围内"));
    // A target straight ahead at any distance factor stays in sight (no NaN from rounding).
    eye->SetRotation(engine::Quaternion::Euler(0, 33.3f, 0));
    // The sector below has width 0, so even a tiny error in the computed angle would put the
    // target outside it.
    target->SetPosition(eye->forward() * 2.7f);
    EXPECT_TRUE(SightCheckHelper::CheckIsInSight(5, 0, eye, target));
    EXPECT_FALSE(SightCheckHelper::CheckIsInSight(5, 90, nullptr, target));
}

TEST(SightCheckHelper, ConeTestWithoutDistance) {
    // Half of 90 is 45, and unlike the distance limit above this boundary is included; 89 allows
    // 44.5 and fails.
    EXPECT_TRUE(SightCheckHelper::CheckIsInSight(90, Vector2{0, 1}, Vector2{1, 1}));  // 45: on the boundary
    EXPECT_FALSE(SightCheckHelper::CheckIsInSight(89, Vector2{0, 1}, Vector2{1, 1}));
    EXPECT_TRUE(SightCheckHelper::CheckIsInSight(360, Vector2{0, 1}, Vector2{0, -1}));  // 180
    EXPECT_FALSE(SightCheckHelper::CheckIsInSight(300, Vector2{0, 1}, Vector2{0, -1}));
    // The vectors have lengths 2 and 7 but the same direction, so length must not affect the
    // angle.
    EXPECT_TRUE(SightCheckHelper::CheckIsInSight(0, Vector2{0, 2}, Vector2{0, 7}));
}
