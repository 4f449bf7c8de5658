#pragma once
// The four and eight grid directions and the rotation between two of the four.
// Direction angles grow counter-clockwise: up 0, left 90, down 180, right 270.
#include <cstdint>

enum class Dir4 : int32_t { up = 0, down = 1, left = 2, right = 3 };

enum class Dir8 : int32_t {
    up = 0,
    down = 1,
    left = 2,
    right = 3,
    upLeft = 4,
    upRight = 5,
    downLeft = 6,
    downRight = 7
};

class DirRotation {
public:
    /// The next direction clockwise (up, right, down, left); other values unchanged.
    static Dir4 GetNextDir(Dir4 dir);
    /// Minus the direction angle; 0 for up and for values outside the four.
    static float GetRotationOffsetFromUP(Dir4 dir);
    /// The rotation that turns something drawn facing `startZeroDir` to face `dir`
    /// (not normalised); 0 when `dir` is outside the four.
    static float GetRotation(Dir4 dir, Dir4 startZeroDir);
};
