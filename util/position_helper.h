#pragma once
// Positions, distances, areas and screen units of scene objects.
//
// Screen units: one world unit is WorldToScreenRate() screen units, where
// WorldToScreenRate() = AppConfig::SCREEN_HEIGHT / (AppConfig::CameraSize * 2)
// and ScreenToWorldToRate() is its inverse. Both are read afresh on every call
// (camera fitting replaces the two values at start); the defaults 1280 and 6.4
// give 100 screen units per world unit. Operations on transforms do nothing
// (or give zero) for a null transform. Main thread only.
#include "engine/core/math/math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class PositionHelper {
public:
    /// A position far outside any level.
    static constexpr engine::Vector3 FarAwayPos{-999999.0f, -999999.0f, -999999.0f};

    static float WorldToScreenRate();
    static float ScreenToWorldToRate();

    /// World x and y of the object, in screen units.
    static engine::Vector2 GetPos(const engine::Transform* tras);
    static engine::Vector2 GetPos(const engine::SceneObject* obj);
    /// The two world values in screen units.
    static engine::Vector2 GetPos(float trasX, float trasY);
    static engine::Vector2 ConvertToPos(float WorldPosX, float WorldPosY) {
        return GetPos(WorldPosX, WorldPosY);
    }
    static float GetScreenPosX(const engine::Transform* tras);
    static float GetScreenPosY(const engine::Transform* tras);
    /// (x, y, 0) of world units in screen units.
    static engine::Vector3 GetGameMapPos(engine::Vector2 worldPos);
    /// (x, y, 0) of screen units in world units.
    static engine::Vector3 GetWorldPos(engine::Vector2 screenPos);
    static float GetWorldPosX(float value) { return value * ScreenToWorldToRate(); }
    static float GetWorldPosY(float value) { return value * ScreenToWorldToRate(); }
    /// World position becomes `GetWorldPos(screenPos)` (world z 0).
    static void SetPos(engine::Transform* tras, engine::Vector2 screenPos);
    static void SetPosValue(engine::Transform* tras, float Xvalue, float Yvalue) {
        SetPos(tras, {Xvalue, Yvalue});
    }
    /// Only world x (or y) becomes the value, given in screen units.
    static void SetPosX(engine::Transform* tras, float value);
    static void SetPosY(engine::Transform* tras, float value);
    static void SetLocalScale(engine::Transform* tras, float scale);

    /// The main camera's screen-to-world conversion of pixel (x, y) at depth
    /// 10; zero without a main camera.
    static engine::Vector3 ConvertToWorldPosVec3(float ScreenPosX, float ScreenPosY);
    static engine::Vector2 ConvertToWorldPos(float ScreenPosX, float ScreenPosY);
    /// Pixels scaled to a 1280 x 720 design resolution: (x * 1280 / screen
    /// width, y * 720 / screen height); unchanged while the screen has no size.
    static engine::Vector2 GetScreenRatePos(engine::Vector2 pos);
    /// Outside the play area in screen units: x > 660, x < -560, y > 940 or
    /// y < -840 (the bounds are not symmetric).
    static bool IsPosOutOfScreen(engine::Vector2 ScreenPos);

    static float GetDistance(engine::Vector2 pos1, engine::Vector2 pos2);
    /// Between the objects' `GetPos`, in screen units.
    static float GetDistance(const engine::Transform* tras1, const engine::Transform* tras2);
    /// The larger absolute x or y difference of the objects' `GetPos`.
    static float GetXYAbsDistance(const engine::Transform* tras1, const engine::Transform* tras2);
    static float GetXYAbsDistance(engine::Vector2 pos1, engine::Vector2 pos2);
    static float GetXYAbsDistanceByPos(engine::Vector2 pos1, engine::Vector2 pos2) {
        return GetXYAbsDistance(pos1, pos2);
    }
    /// Any of the absolute x, y, z differences exceeds `dumpValue`.
    static bool IsNeedMove(engine::Vector3 pos1, engine::Vector3 pos2, float dumpValue);
    /// The absolute x or z difference exceeds `dumpValue`; y is ignored.
    static bool IsNeedMoveXZ(engine::Vector3 pos1, engine::Vector3 pos2, float dumpValue);
    static engine::Vector2 GetXZPos(engine::Vector3 pos1) { return {pos1.x, pos1.z}; }
    /// (x + xzDir.x, y, z + xzDir.y).
    static engine::Vector3 AddXZDir(engine::Vector3 pos, engine::Vector2 xzDir) {
        return {pos.x + xzDir.x, pos.y, pos.z + xzDir.y};
    }
    static float GetXZDistance(engine::Vector3 pos1, engine::Vector3 pos2);
    /// The normalised (x, z) direction from `pos1` to `posArrowHead`.
    static engine::Vector2 GetXZDir(engine::Vector3 pos1, engine::Vector3 posArrowHead);
    /// The yaw facing from `startPos` to `endPos`, in [0, 360).
    static float FactToRatationY(engine::Vector3 startPos, engine::Vector3 endPos);
    /// (0, 1) turned counter-clockwise by the local Euler z: the facing of a
    /// 2D object drawn pointing up.
    static engine::Vector2 GetFaceDir(const engine::Transform* tras);
    /// Inside the box, edges included.
    static bool IsMinAndMaxAreaContainPos(engine::Vector2 needCheckPos, engine::Vector2 vAreaMinPos,
                                          engine::Vector2 vAreaMaxPos);
    /// Inside the box of that centre and full size, edges included.
    static bool IsAreaContainPos(engine::Vector2 needCheckPos, engine::Vector2 AreaMidPos,
                                 engine::Vector2 AreaSize);
    static engine::Vector2 GetMaxPos(engine::Vector2 pos1, engine::Vector2 pos2) {
        return engine::Vector2::Max(pos1, pos2);
    }
    static engine::Vector2 GetMinPos(engine::Vector2 pos1, engine::Vector2 pos2) {
        return engine::Vector2::Min(pos1, pos2);
    }
    static engine::Vector2 CloneVector2(engine::Vector2 vec) { return vec; }

    /// Always the zero vector: no conversion is defined for these.
    static engine::Vector2 GetPosByScreenPos(float /*x*/, float /*y*/) { return {}; }
    static engine::Vector2 GetScreenPos(float /*x*/, float /*y*/) { return {}; }
    static engine::Vector2 GetScreenPos(const engine::Transform* /*tras*/) { return {}; }
};

class MoveHelper {
public:
    /// One step of `Speed` towards `TargetPos`; lands on it exactly when the
    /// step reaches or passes it.
    static engine::Vector3 GetNextPos(engine::Vector3 PosNow, engine::Vector3 TargetPos, float Speed);
    static engine::Vector2 GetNextPos(engine::Vector2 PosNow, engine::Vector2 TargetPos, float Speed);
};
