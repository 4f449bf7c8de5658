/*
 * Converts between 2D directions, angles in degrees and transform rotations, holding no state of
 * its own. The angle functions take the unsigned angle between two vectors and then use the sign
 * of a component or of a cross product to pick the side. The transform functions replace one local
 * Euler component, turn by a difference or blend quaternions. The plane functions map a 2D pair
 * onto the two components that an axis leaves free.
 */
#include "util/rotation_helper.h"

#include "engine/core/transform.h"
#include "util/math_helper.h"

float RotationHelper::Get360Degree(float degree) {
    // Both comparisons are strict, so 0 and 360 come back unchanged. With a single correction, the
    // result lies in [0, 360] only for input in [-360, 720].
    if (degree < 0.0f) return degree + 360.0f;
    if (degree > 360.0f) return degree - 360.0f;
    return degree;
}

float RotationHelper::getNearRotation(float RotationDegree) {
    if (RotationDegree > 180.0f) return RotationDegree - 360.0f;
    if (RotationDegree < -180.0f) return RotationDegree + 360.0f;
    return RotationDegree;
}

float RotationHelper::getDegreeFromZero(engine::Vector2 Dir, bool IsClockRound) {
    if (MathHelper::IsZeroVec2(Dir)) return 0.0f;
    // Angle is unsigned, at most 180, so the sign of Dir.x has to tell the two sides apart. For
    // (-1, 0) it is 90: counter-clockwise keeps 90, clockwise gives 360 - 90 = 270.
    const float a = engine::Vector2::Angle(engine::Vector2::up(), Dir);
    if (IsClockRound) return Dir.x < 0.0f ? 360.0f - a : a;
    return Dir.x > 0.0f ? 360.0f - a : a;
}

float RotationHelper::getFaceToRotation(engine::Vector2 StartDir, engine::Vector2 EndDir) {
    // From +y (0) to +x (270) this gives 270, not -90; getNearRotation turns such a result into
    // the shorter turn.
    return getDegreeFromZero(EndDir, false) - getDegreeFromZero(StartDir, false);
}

float RotationHelper::VectorAngle_360(engine::Vector2 from, engine::Vector2 to) {
    // The z component of the cross product, positive when `to` lies counter-clockwise of `from`.
    // From (0, 1) to (-1, 0) it is 1, so the 90 between them becomes 270 clockwise.
    const float c = from.x * to.y - from.y * to.x;
    const float a = engine::Vector2::Angle(from, to);
    return c > 0.0f ? 360.0f - a : a;
}

float RotationHelper::VectorAngle_180_m180(engine::Vector2 from, engine::Vector2 to) {
    const float c = from.x * to.y - from.y * to.x;
    const float a = engine::Vector2::Angle(from, to);
    // Parallel and opposite vectors have c = 0 and keep a, so an exact half turn reads 180, not
    // -180.
    return c > 0.0f ? -a : a;
}

engine::Vector2 RotationHelper::RotateVec2(engine::Vector2 StartDir, float tAngel) {
    const engine::Vector3 r =
        engine::Quaternion::Euler(0.0f, 0.0f, tAngel) * engine::Vector3(StartDir.x, StartDir.y, 0.0f);
    return {r.x, r.y};
}

void RotationHelper::LerpRotateTo(engine::Transform* rotateOBJ, engine::Vector3 lookPos, float LerpRate) {
    if (!rotateOBJ) return;
    const engine::Vector3 dir = lookPos - rotateOBJ->position();
    // Closer than 1e-6 units there is no usable direction to build a look rotation from.
    if (dir.sqrMagnitude() < 1e-12f) return;
    const engine::Quaternion look = engine::Quaternion::LookRotation(dir, engine::Vector3::up());
    // The blend starts from the current rotation, so repeated calls at rate 0.5 halve the
    // remaining angle: 80, 40, 20.
    rotateOBJ->SetRotation(
        engine::Quaternion::Slerp(rotateOBJ->rotation(), look, engine::Mathf::Clamp01(LerpRate)));
}

void RotationHelper::SetRotation(engine::Transform* tra, float tAngel) {
    if (!tra) return;
    const engine::Vector3 e = tra->localEulerAngles();
    tra->SetLocalEulerAngles({e.x, e.y, tAngel});
}

float RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis axis, engine::Transform* tra) {
    if (!tra) return 0.0f;
    const engine::Vector3 e = tra->localEulerAngles();
    switch (axis) {
        case rotateAxis::z:
            return e.z;
        case rotateAxis::y:
            return e.y;
        case rotateAxis::x:
            return e.x;
    }
    return 0.0f;
}

void RotationHelper::SetRotationByAxis(rotateAxis axis, engine::Transform* tra, float tAngel, bool clearOld) {
    if (!tra) return;
    const engine::Vector3 e = tra->localEulerAngles();
    switch (axis) {
        case rotateAxis::z:
            tra->SetLocalEulerAngles(clearOld ? engine::Vector3(0, 0, tAngel)
                                              : engine::Vector3(e.x, e.y, tAngel));
            return;
        case rotateAxis::y:
            tra->SetLocalEulerAngles(clearOld ? engine::Vector3(0, tAngel, 0)
                                              : engine::Vector3(e.x, tAngel, e.z));
            return;
        case rotateAxis::x:
            // Euler x is ambiguous past +-90 (the reading flips y and z), so x
            // turns by the difference instead of writing the angle.
            tra->Rotate(engine::Vector3(tAngel - e.x, 0, 0), engine::Space::Self);
            return;
    }
}

engine::Vector2 RotationHelper::Get2DVecByAxis(rotateAxis axis, engine::Vector3 pos) {
    switch (axis) {
        case rotateAxis::y:
            return {pos.x, pos.z};
        case rotateAxis::x:
            return {pos.y, pos.z};
        case rotateAxis::z:
            break;
    }
    return {pos.x, pos.y};
}

engine::Vector3 RotationHelper::Add2dDirByRotateAxis(rotateAxis axis, engine::Vector3 pos,
                                                     engine::Vector2 xzDir) {
    // With pos (1, 2, 3) and xzDir (10, 20), z gives (11, 22, 3), y gives (11, 2, 23) and x gives
    // (1, 12, 23).
    switch (axis) {
        case rotateAxis::z:
            return {pos.x + xzDir.x, pos.y + xzDir.y, pos.z};
        case rotateAxis::y:
            return {pos.x + xzDir.x, pos.y, pos.z + xzDir.y};
        case rotateAxis::x:
            return {pos.x, pos.y + xzDir.x, pos.z + xzDir.y};
    }
    return pos;
}

engine::Vector3 RotationHelper::Set2dPosByRotateAxis(rotateAxis axis, engine::Vector3 pos,
                                                     engine::Vector2 setPos) {
    // The plane components must start at zero, because Add2dDirByRotateAxis adds setPos onto them.
    // For axis y, pos (1, 2, 3) and setPos (7, 8) give (7, 2, 8).
    engine::Vector3 out;
    switch (axis) {
        case rotateAxis::z:
            out.z = pos.z;
            break;
        case rotateAxis::y:
            out.y = pos.y;
            break;
        case rotateAxis::x:
            out.x = pos.x;
            break;
    }
    return Add2dDirByRotateAxis(axis, out, setPos);
}
