/*
 * Implements the line intersection, rectangle overlap and digit splitting as pure functions of
 * their arguments.
 */
#include "util/math_helper.h"

#include <algorithm>

using engine::Vector2;

Vector2 MathHelper::GetIntersection(Vector2 lineFirstStar, Vector2 lineFirstEnd, Vector2 lineSecondStar,
                                    Vector2 lineSecondEnd) {
    const float x1 = lineFirstStar.x, y1 = lineFirstStar.y;
    const float x3 = lineSecondStar.x, y3 = lineSecondStar.y;
    const bool firstVertical = lineFirstStar.x == lineFirstEnd.x;
    const bool secondVertical = lineSecondStar.x == lineSecondEnd.x;
    // A vertical line has no finite slope; 0 is a placeholder that avoids dividing by zero, and
    // the vertical cases return before it is used.
    const float k1 = firstVertical ? 0.0f : (lineFirstEnd.y - y1) / (lineFirstEnd.x - x1);
    const float k2 = secondVertical ? 0.0f : (lineSecondEnd.y - y3) / (lineSecondEnd.x - x3);
    if (!firstVertical && secondVertical) return {x3, y1 + (x3 - x1) * k1};
    if (firstVertical && !secondVertical) return {x1, y3 + (x1 - x3) * k2};
    if (firstVertical && secondVertical) return {0.0f, 0.0f};
    if (k1 == k2) return {0.0f, 0.0f};
    // Equates both line equations. For (0,0)-(2,2) and (0,4)-(4,0) the slopes are 1 and -1, so x =
    // 4 / 2 = 2 and y = 2.
    const float x = (y3 + x1 * k1 - x3 * k2 - y1) / (k1 - k2);
    return {x, y1 + k1 * (x - x1)};
}

bool MathHelper::isCollsionWithRect(Vector2 min1, Vector2 max1, Vector2 min2, Vector2 max2) {
    // Each test looks for a gap on one axis, and one gap is enough. Spans 0..2 and 2..4 only
    // touch, and >= counts that as apart.
    if (min1.x >= min2.x && min1.x >= max2.x) return false;
    if (min1.x <= min2.x && min2.x >= max1.x) return false;
    if (min1.y >= min2.y && min1.y >= max2.y) return false;
    if (min1.y <= min2.y && min2.y >= max1.y) return false;
    return true;
}

bool MathHelper::isCollsionWithRect(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                                    float h2) {
    return isCollsionWithRect({x1, y1}, {x1 + w1, y1 + h1}, {x2, y2}, {x2 + w2, y2 + h2});
}

std::vector<int> MathHelper::SpliteIntNum(int num, int posNum, bool IsFromHighPos) {
    std::vector<int> digits;
    if (posNum > 0) digits.reserve(static_cast<size_t>(posNum));
    for (int i = 0; i < posNum; ++i) {
        // Splitting 1234 with posNum 3 collects 4, 3, 2 and drops the 1; the reversal below makes
        // it 2, 3, 4.
        digits.push_back(num % 10);  // C++ keeps the dividend's sign, as intended
        num /= 10;
    }
    if (IsFromHighPos) std::reverse(digits.begin(), digits.end());
    return digits;
}
