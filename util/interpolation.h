#pragma once
// Stepped interpolation records: a fraction that moves from 0 to 1 by a fixed
// amount per call (never scaled by elapsed time), its ping-pong form, a
// position interpolated by it, a trail of recent positions, and the settings
// of a speed spring. Single precision, no allocation per step.
#include <vector>

#include "engine/core/math/vector3.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class TypeInfo;
}

/// A fraction that rises by the base step and falls by an accelerating step.
class LerpRate {
public:
    float rateNow = 0.0f;
    float rateSpeed = 0.02f;
    float rateSpeedNow = 0.02f;
    float rateSpeedPluse = 0.0f;

    void ResetRate() {
        rateNow = 0.0f;
        rateSpeedNow = rateSpeed;
    }
    void ResetRateSpeed() { rateSpeedNow = rateSpeed; }
    /// Accelerates `rateSpeedNow`, but rises by the base step `rateSpeed`.
    void AddRate() {
        rateSpeedNow += rateSpeedPluse;
        const float next = rateNow + rateSpeed;
        rateNow = next < 1.0f ? next : 1.0f;
    }
    /// Accelerates, then falls by `rateSpeedNow`, stopping at 0.
    void MinuseRate() {
        rateSpeedNow += rateSpeedPluse;
        const float next = rateNow - rateSpeedNow;
        rateNow = next <= 0.0f ? 0.0f : next;
    }
    [[nodiscard]] bool IsRateZero() const { return rateNow <= 0.0f; }
    [[nodiscard]] bool IsRateComplite() const { return rateNow >= 1.0f; }
    void CompliteRate() { rateNow = 1.0f; }
};

/// A fraction that swings between 0 and 1; the sign of `rateSpeed` is the
/// direction of travel. A step that reaches an end stops there exactly.
class LerpRateLoop {
public:
    /// Fields for templates: "rateNow", "rateSpeed", "rateSpeedNow", "rateSpeedPluse".
    static void Describe(engine::TypeInfo& info);
    float rateNow = 0.0f;
    float rateSpeed = 0.02f;
    float rateSpeedNow = 0.02f;
    float rateSpeedPluse = 0.0f;

    void ResetRate() {
        rateNow = 0.0f;
        rateSpeedNow = rateSpeed;
    }
    void ResetRateSpeed() { rateSpeedNow = rateSpeed; }
    void AddRate() {
        rateSpeedNow += rateSpeedPluse;
        rateNow += rateSpeed;
        if (rateSpeed > 0.0f && rateNow >= 1.0f) {
            rateNow = 1.0f;
            rateSpeed = -rateSpeed;
        } else if (rateSpeed < 0.0f && rateNow <= 0.0f) {
            rateNow = 0.0f;
            rateSpeed = -rateSpeed;
        }
    }
};

/// A position interpolated from `startPos` to `endPos` by its own fraction.
class LerpMovePos {
public:
    LerpRate rate;
    engine::Vector3 startPos;
    engine::Vector3 endPos;

    /// Restarts the fraction (keeping its step settings) between new ends.
    void RestartPos(engine::Vector3 vstartPos, engine::Vector3 vendPos) {
        rate.ResetRate();
        startPos = vstartPos;
        endPos = vendPos;
    }
    void AddRate() { rate.AddRate(); }
    /// The position at the current fraction (clamped to [0, 1]); does not step.
    [[nodiscard]] engine::Vector3 GetNextPos() const {
        return engine::Vector3::Lerp(startPos, endPos, rate.rateNow);
    }
    [[nodiscard]] bool IsMoveEnd() const { return rate.rateNow >= 1.0f; }
};

/// A trail of the recent world positions of one object, oldest first.
class MoveRecord {
public:
    engine::Ref<engine::SceneObject> RecordTarget;
    std::vector<engine::Vector3> PosList;
    int RecordMax = 15;
    float RecordDistance = 0.01f;

    /// Records the target's position when it moved at least `RecordDistance`
    /// from the newest one; drops the oldest beyond `RecordMax` (one per call).
    void UpdateRecord();
    /// Oldest position, or zero for an empty trail.
    [[nodiscard]] engine::Vector3 GetFirstPos() const;
    /// Newest position, or the target's current one for an empty trail.
    [[nodiscard]] engine::Vector3 GetLastPos() const;
    void ClearRecord() { PosList.clear(); }
};

/// Settings of a speed that eases near a target. The easing itself is not
/// defined: `UpdateSpeed` does nothing, so `Speed` reads 0 unless set.
class MoveSpeedSpring {
public:
    float SpringStartDistance = 1.0f;
    float SpringEndDistance = 0.1f;
    float MaxSpeed = 2.0f;
    float _Speed = 0.0f;

    [[nodiscard]] float Speed() const { return _Speed; }
    void UpdateSpeed() {}
};
