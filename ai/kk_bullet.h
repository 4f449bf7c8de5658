#pragma once
// Projectiles: a free physics arrow, and homing spears and cannon balls that
// fly along quadratic Bézier arcs re-aimed at their target's current position.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

class BezierUtils {
public:
    /// The quadratic Bézier point (1−t)²·p0 + 2t(1−t)·p1 + t²·p2.
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2);
    /// BZPos[i−1] = the point at t = i / segmentNum for i = 1 … segmentNum. A
    /// list shorter than segmentNum receives only as many points as it holds
    /// (still sampled over segmentNum steps); nothing is written below 1 segment.
    static void GetBeizerList(std::vector<engine::Vector3>& BZPos, engine::Vector3 startPoint,
                              engine::Vector3 controlPoint, engine::Vector3 endPoint, int segmentNum);
};

class kkBullet : public engine::Behaviour {
public:
    virtual void SetAttackTarget(engine::Ref<engine::SceneObject> /*vtarget*/) {}
    static void Describe(engine::TypeInfo& info);
};

class kkArrow : public kkBullet {
public:
    float ShootForce = 30.0f;
    engine::Vector3 prePos;
    bool IsFirstUpdate = true;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

/// The shared flight of the spear and the cannon ball.
class kkHomingBullet : public kkBullet {
public:
    engine::Ref<engine::SceneObject> attackTarget;
    float moveSpeed = 0.35f;
    float moveSpeedAdd = 0.01f;
    int AttackPower = 1;
    engine::Vector3 startPos;
    std::vector<engine::Vector3> BzList;
    int flyStartIndex = 0;
    engine::Vector3 prePos;
    bool IsFirstUpdate = true;

    void SetAttackTarget(engine::Ref<engine::SceneObject> vtarget) override;
    /// The arc point being approached, or past the end the aim point at the target.
    [[nodiscard]] engine::Vector3 GetTargetPos() const;
    void UpdateFly();
    /// Rewrites the arc in place from the unchanged start to the target's current aim point.
    void FlushCruve();
    /// Turns the projectile to look along `faceDir`.
    void FlushRotation(engine::Vector3 faceDir);
    /// Shows the current arc as a line (a debug aid).
    void DrawCurve();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDrawGizmos() override;
    static void Describe(engine::TypeInfo& info);

protected:
    /// Where the arc ends on re-aiming, and how high its control point rises.
    [[nodiscard]] virtual engine::Vector3 AimPoint() const = 0;
    [[nodiscard]] virtual float ArcHeight() const = 0;
    [[nodiscard]] virtual int PointCount() const = 0;
    /// The first arc: its end and control point.
    virtual void FirstArc(engine::Vector3& end, engine::Vector3& control) const = 0;
    virtual void Arrived() = 0;
    /// The target's last known position; a projectile whose target is gone flies there.
    engine::Vector3 lastTargetPos_;
    bool targetLost_ = false;
    void TrackTarget();
};

class kkSpear : public kkHomingBullet {
public:
    static constexpr float bzheight = 4.0f;
    static constexpr int bzCount = 25;
    static void Describe(engine::TypeInfo& info);

protected:
    [[nodiscard]] engine::Vector3 AimPoint() const override;
    [[nodiscard]] float ArcHeight() const override { return bzheight; }
    [[nodiscard]] int PointCount() const override { return bzCount; }
    void FirstArc(engine::Vector3& end, engine::Vector3& control) const override;
    void Arrived() override;
};

class kkCannonBullet : public kkHomingBullet {
public:
    kkCannonBullet() {
        moveSpeed = 1.35f;
        moveSpeedAdd = 0.05f;
    }
    engine::Vector3 targetOffset;
    /// Leaves the catalogue's first game effect where it hit, then goes.
    void OnHited();
    static void Describe(engine::TypeInfo& info);

protected:
    [[nodiscard]] engine::Vector3 AimPoint() const override;
    [[nodiscard]] float ArcHeight() const override { return 1.0f; }
    [[nodiscard]] int PointCount() const override { return 10; }
    void FirstArc(engine::Vector3& end, engine::Vector3& control) const override;
    void Arrived() override { OnHited(); }
};
