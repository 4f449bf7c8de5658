/*
 * Converts between world and screen units by one ratio and builds distance, area and direction
 * tests on top of it. The conversion only scales, so both spaces share their origin and axis
 * directions. Distances taken from transforms pass through GetPos and come out in screen units,
 * while the vector overloads keep the unit they are given. The camera and pixel conversions do not
 * use this ratio but ask the engine's Camera and Screen.
 */
#include "util/position_helper.h"

#include <cmath>

#include "data/app_config.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "util/rotation_helper.h"

float PositionHelper::WorldToScreenRate() {
    return static_cast<float>(AppConfig::SCREEN_HEIGHT) / (AppConfig::CameraSize * 2.0f);
}

float PositionHelper::ScreenToWorldToRate() {
    // With the default values this is 12.8 / 1280 = 0.01, so 250 screen units become 2.5 world
    // units.
    return AppConfig::CameraSize * 2.0f / static_cast<float>(AppConfig::SCREEN_HEIGHT);
}

engine::Vector2 PositionHelper::GetPos(const engine::Transform* tras) {
    if (!tras) return {};
    const engine::Vector3 p = tras->position();
    return GetPos(p.x, p.y);
}

engine::Vector2 PositionHelper::GetPos(const engine::SceneObject* obj) {
    return obj ? GetPos(obj->transform()) : engine::Vector2{};
}

engine::Vector2 PositionHelper::GetPos(float trasX, float trasY) {
    const float r = WorldToScreenRate();
    return {trasX * r, trasY * r};
}

float PositionHelper::GetScreenPosX(const engine::Transform* tras) {
    return GetPos(tras).x;
}
float PositionHelper::GetScreenPosY(const engine::Transform* tras) {
    return GetPos(tras).y;
}

engine::Vector3 PositionHelper::GetGameMapPos(engine::Vector2 worldPos) {
    // The reciprocal equals WorldToScreenRate() up to rounding, so this undoes GetWorldPos.
    const float r = 1.0f / ScreenToWorldToRate();
    return {worldPos.x * r, worldPos.y * r, 0.0f};
}

engine::Vector3 PositionHelper::GetWorldPos(engine::Vector2 screenPos) {
    const float r = ScreenToWorldToRate();
    return {screenPos.x * r, screenPos.y * r, 0.0f};
}

void PositionHelper::SetPos(engine::Transform* tras, engine::Vector2 screenPos) {
    if (tras) tras->SetPosition(GetWorldPos(screenPos));
}

void PositionHelper::SetPosX(engine::Transform* tras, float value) {
    if (!tras) return;
    // The whole position is read and written back so that y and z survive; SetPos would reset z to
    // 0.
    engine::Vector3 p = tras->position();
    p.x = GetWorldPosX(value);
    tras->SetPosition(p);
}

void PositionHelper::SetPosY(engine::Transform* tras, float value) {
    if (!tras) return;
    engine::Vector3 p = tras->position();
    p.y = GetWorldPosY(value);
    tras->SetPosition(p);
}

void PositionHelper::SetLocalScale(engine::Transform* tras, float scale) {
    if (tras) tras->SetLocalScale({scale, scale, scale});
}

engine::Vector3 PositionHelper::ConvertToWorldPosVec3(float ScreenPosX, float ScreenPosY) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint({ScreenPosX, ScreenPosY, 10.0f}) : engine::Vector3{};
}

engine::Vector2 PositionHelper::ConvertToWorldPos(float ScreenPosX, float ScreenPosY) {
    const engine::Vector3 p = ConvertToWorldPosVec3(ScreenPosX, ScreenPosY);
    return {p.x, p.y};
}

engine::Vector2 PositionHelper::GetScreenRatePos(engine::Vector2 pos) {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    // Avoids dividing by zero. On a 1920 x 1080 screen, (960, 540) becomes (640, 360); each axis
    // has its own factor, so another aspect ratio stretches the result.
    if (w <= 0 || h <= 0) return pos;
    return {pos.x * 1280.0f / static_cast<float>(w), pos.y * 720.0f / static_cast<float>(h)};
}

bool PositionHelper::IsPosOutOfScreen(engine::Vector2 ScreenPos) {
    // The comparisons are strict, so a point exactly on a bound is still inside. The rectangle is
    // centred on (50, 50), not on the origin.
    return ScreenPos.x > 660.0f || ScreenPos.x < -560.0f || ScreenPos.y > 940.0f || ScreenPos.y < -840.0f;
}

float PositionHelper::GetDistance(engine::Vector2 pos1, engine::Vector2 pos2) {
    return engine::Vector2::Distance(pos1, pos2);
}

float PositionHelper::GetDistance(const engine::Transform* tras1, const engine::Transform* tras2) {
    // World z plays no part, and a null transform is measured as if it stood at the origin. With
    // the default rate, objects at world (0, 0) and (3, 4) are 500 apart.
    return GetDistance(GetPos(tras1), GetPos(tras2));
}

float PositionHelper::GetXYAbsDistance(const engine::Transform* tras1, const engine::Transform* tras2) {
    return GetXYAbsDistance(GetPos(tras1), GetPos(tras2));
}

float PositionHelper::GetXYAbsDistance(engine::Vector2 pos1, engine::Vector2 pos2) {
    // For (0, 0) and (3, -4) this gives 4, where GetDistance gives 5.
    return std::fmax(std::fabs(pos1.x - pos2.x), std::fabs(pos1.y - pos2.y));
}

bool PositionHelper::IsNeedMove(engine::Vector3 pos1, engine::Vector3 pos2, float dumpValue) {
    // Each axis is tested alone and a difference equal to the threshold does not count.
    // Differences of 0.9 on all three axes with a threshold of 1 give false, although the straight
    // distance is about 1.56.
    return std::fabs(pos1.x - pos2.x) > dumpValue || std::fabs(pos1.y - pos2.y) > dumpValue ||
           std::fabs(pos1.z - pos2.z) > dumpValue;
}

bool PositionHelper::IsNeedMoveXZ(engine::Vector3 pos1, engine::Vector3 pos2, float dumpValue) {
    return std::fabs(pos1.x - pos2.x) > dumpValue || std::fabs(pos1.z - pos2.z) > dumpValue;
}

float PositionHelper::GetXZDistance(engine::Vector3 pos1, engine::Vector3 pos2) {
    return engine::Vector2::Distance(GetXZPos(pos1), GetXZPos(pos2));
}

engine::Vector2 PositionHelper::GetXZDir(engine::Vector3 pos1, engine::Vector3 posArrowHead) {
    // World z travels in the y of the 2D result, so callers must map it back, as AddXZDir does.
    return (GetXZPos(posArrowHead) - GetXZPos(pos1)).normalized();
}

float PositionHelper::FactToRatationY(engine::Vector3 startPos, engine::Vector3 endPos) {
    return RotationHelper::getDegreeFromZero(GetXZDir(startPos, endPos), true);
}

engine::Vector2 PositionHelper::GetFaceDir(const engine::Transform* tras) {
    // A null transform faces the same way as an unrotated one. Otherwise a local z of 90 gives
    // about (-1, 0); a parent's rotation is not included.
    if (!tras) return engine::Vector2::up();
    return RotationHelper::RotateVec2(engine::Vector2::up(), tras->localEulerAngles().z);
}

bool PositionHelper::IsMinAndMaxAreaContainPos(engine::Vector2 needCheckPos, engine::Vector2 vAreaMinPos,
                                               engine::Vector2 vAreaMaxPos) {
    // The corners must be in order: if min exceeds max on either axis, no point is inside.
    return vAreaMinPos.x <= needCheckPos.x && needCheckPos.x <= vAreaMaxPos.x &&
           vAreaMinPos.y <= needCheckPos.y && needCheckPos.y <= vAreaMaxPos.y;
}

bool PositionHelper::IsAreaContainPos(engine::Vector2 needCheckPos, engine::Vector2 AreaMidPos,
                                      engine::Vector2 AreaSize) {
    // A size of (4, 2) around (10, 5) covers x 8 to 12 and y 4 to 6. A negative size swaps the
    // corners and so contains nothing.
    const engine::Vector2 half = AreaSize * 0.5f;
    return IsMinAndMaxAreaContainPos(needCheckPos, AreaMidPos - half, AreaMidPos + half);
}

namespace {
// Shared by both GetNextPos overloads. The speed is a distance per call with no frame time
// applied, so callers must scale it themselves.
template <class V>
V StepTowards(V now, V target, float speed) {
    const V d = target - now;
    const float dist = d.magnitude();
    // Tested before the division, so with a speed of zero or more a distance of 0 never becomes a
    // divisor. It also prevents overshoot.
    if (speed >= dist) return target;
    // From (0, 0) towards (3, 4) at speed 2, the distance is 5 and the step is (1.2, 1.6).
    return now + d / dist * speed;
}
}  // namespace

engine::Vector3 MoveHelper::GetNextPos(engine::Vector3 PosNow, engine::Vector3 TargetPos, float Speed) {
    return StepTowards(PosNow, TargetPos, Speed);
}

engine::Vector2 MoveHelper::GetNextPos(engine::Vector2 PosNow, engine::Vector2 TargetPos, float Speed) {
    return StepTowards(PosNow, TargetPos, Speed);
}
