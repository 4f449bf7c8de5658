/*
 * Maps the four grid directions to angles and derives rotations from them, with a separate
 * clockwise step between neighbours. Both rotation methods use one angle lookup, whose false
 * result they turn into 0.
 */
#include "util/dir_rotation.h"

namespace {

// Direction angle of one of the four; false for other values.
bool DirAngle(Dir4 dir, float& angle) {
    switch (dir) {
        case Dir4::up:
            angle = 0.0f;
            return true;
        case Dir4::left:
            angle = 90.0f;
            return true;
        case Dir4::down:
            angle = 180.0f;
            return true;
        case Dir4::right:
            angle = 270.0f;
            return true;
    }
    return false;
}

}  // namespace

Dir4 DirRotation::GetNextDir(Dir4 dir) {
    switch (dir) {
        case Dir4::up:
            return Dir4::right;
        case Dir4::right:
            return Dir4::down;
        case Dir4::down:
            return Dir4::left;
        case Dir4::left:
            return Dir4::up;
    }
    return dir;
}

float DirRotation::GetRotationOffsetFromUP(Dir4 dir) {
    float a = 0.0f;
    return DirAngle(dir, a) ? -a : 0.0f;
}

float DirRotation::GetRotation(Dir4 dir, Dir4 startZeroDir) {
    float a = 0.0f;
    if (!DirAngle(dir, a)) return 0.0f;
    // Adding the negated start angle subtracts it: left from right gives 90 - 270 = -180. A start
    // outside the four adds 0, so it acts like up.
    return a + GetRotationOffsetFromUP(startZeroDir);
}
