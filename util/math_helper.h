#pragma once
// Static numeric helpers: clamping and range tests, tolerant zero tests,
// interpolation, line intersection, rectangle overlap, min/max, and
// splitting an integer into decimal digits.
#include <vector>

#include "engine/core/math/vector2.h"
#include "engine/core/math/vector3.h"

class MathHelper {
public:
    static constexpr float Pi = 3.1415927f;
    static constexpr float HalfPi = 1.5707964f;

    static float CheckMax(float n, float max) { return n > max ? max : n; }
    static float CheckMin(float n, float min) { return n < min ? min : n; }
    static bool CheckMinMaxInt(int checkValue, int minInclude, int maxInclude) {
        return minInclude <= checkValue && checkValue <= maxInclude;
    }
    static float Clip(float n, float low, float high) { return n < low ? low : (n > high ? high : n); }
    static bool IsInClip(float n, float low, float high) { return low <= n && n <= high; }
    static engine::Vector2 ClipVec2(engine::Vector2 n, engine::Vector2 min, engine::Vector2 max) {
        return {Clip(n.x, min.x, max.x), Clip(n.y, min.y, max.y)};
    }
    static bool IsInClipVec2(engine::Vector2 n, engine::Vector2 min, engine::Vector2 max) {
        return IsInClip(n.x, min.x, max.x) && IsInClip(n.y, min.y, max.y);
    }
    static engine::Vector3 Vec3Add(engine::Vector3& RetVec, engine::Vector3 addVec1,
                                   engine::Vector3 addVec2) {
        RetVec = addVec1 + addVec2;
        return RetVec;
    }
    static engine::Vector3 Vec3Sub(engine::Vector3& RetVec, engine::Vector3 subVec1,
                                   engine::Vector3 subVec2) {
        RetVec = subVec1 - subVec2;
        return RetVec;
    }
    static void Swap(int& a, int& b) {
        int t = a;
        a = b;
        b = t;
    }
    /// True within one millionth of zero, ends included.
    static bool IsZero(float x) { return -0.000001f <= x && x <= 0.000001f; }
    static bool IsZeroVec2(engine::Vector2 vec2) { return IsZero(vec2.x) && IsZero(vec2.y); }
    /// Exact componentwise equality (no tolerance).
    static bool IsSameVec2(engine::Vector2 vec1, engine::Vector2 vec2) {
        return vec1.x == vec2.x && vec1.y == vec2.y;
    }
    /// Unclamped.
    static float Lerp(float from, float to, float step) { return from + (to - from) * step; }
    static float GetRate(float from, float to, float rate) { return from + (to - from) * rate; }
    /// Where `now` lies between min and max, as 0..1 (clamped at both ends).
    static float GetLerpRateWithMaxMin(float min, float max, float now) {
        if (now > max) return 1.0f;
        if (now < min) return 0.0f;
        return (now - min) / (max - min);
    }
    /// 1 for zero and above, else -1.
    static float GetSign(float Num) { return Num >= 0.0f ? 1.0f : -1.0f; }
    /// The middle position of 1..num.
    static float GetMidNum(int num) { return static_cast<float>(num + 1) * 0.5f; }
    static float GetMin(float a, float b) { return a < b ? a : b; }
    static float GetMax(float a, float b) { return a > b ? a : b; }
    static float GetMin(float a, float b, float c, float d) { return GetMin(GetMin(a, b), GetMin(c, d)); }
    static float GetMax(float a, float b, float c, float d) { return GetMax(GetMax(a, b), GetMax(c, d)); }
    static engine::Vector2 GetMinVec2(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
                                      engine::Vector2 d) {
        return {GetMin(a.x, b.x, c.x, d.x), GetMin(a.y, b.y, c.y, d.y)};
    }
    static engine::Vector2 GetMaxVec2(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
                                      engine::Vector2 d) {
        return {GetMax(a.x, b.x, c.x, d.x), GetMax(a.y, b.y, c.y, d.y)};
    }

    /// Crossing point of two infinite lines, each through two points; (0, 0)
    /// for parallel lines (also when both are vertical).
    static engine::Vector2 GetIntersection(engine::Vector2 lineFirstStar, engine::Vector2 lineFirstEnd,
                                           engine::Vector2 lineSecondStar, engine::Vector2 lineSecondEnd);
    /// Overlap of two axis-aligned rectangles by corners; touching edges do not collide.
    static bool isCollsionWithRect(engine::Vector2 min1, engine::Vector2 max1, engine::Vector2 min2,
                                   engine::Vector2 max2);
    /// The same with each rectangle as lower corner, width and height.
    static bool isCollsionWithRect(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                                   float h2);
    /// The `posNum` lowest decimal digits of `num`, lowest first (highest first when
    /// `IsFromHighPos`), with 0 above the number's highest digit.
    static std::vector<int> SpliteIntNum(int num, int posNum, bool IsFromHighPos);
};
