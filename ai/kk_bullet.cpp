/*
 * Flies projectiles to their target. An arrow gets one push and is left to physics, while the
 * homing kinds step along a list of curve points in FixedUpdate and rewrite that list from the
 * target's latest position whenever a point is reached. The subclasses supply the aim point, arc
 * height, point count and ending; the shared flight reports the damage to the target's HPBody.
 * Update only turns the projectile along its path.
 */
#include "ai/kk_bullet.h"

#include <algorithm>

#include "ai/hp_body.h"
#include "core/level_link.h"
#include "engine/assets/instantiate.h"
#include "engine/core/debug_draw.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

using engine::Vector3;

// The control point pulls the curve without lying on it. At t = 0.5 the weights are 0.25, 0.5 and
// 0.25, so a control point raised by 4 lifts the middle by 2.
Vector3 BezierUtils::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

void BezierUtils::GetBeizerList(std::vector<Vector3>& BZPos, Vector3 startPoint, Vector3 controlPoint,
                                Vector3 endPoint, int segmentNum) {
    if (segmentNum < 1) return;
    const int n = std::min(segmentNum, static_cast<int>(BZPos.size()));
    for (int i = 1; i <= n; ++i) {
        // Starting at i = 1 leaves the start point out, and the last step gives t = 1, the exact
        // end. With 25 segments the first point is at t = 0.04.
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        BZPos[static_cast<size_t>(i - 1)] = CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint);
    }
}

void kkBullet::Describe(engine::TypeInfo& /*info*/) {}

namespace {

// Facing shared by every projectile: along the displacement since the last frame.
void FaceAlongFlight(engine::Transform* t, Vector3& prePos, bool& first) {
    // The first call leaves prePos as Start recorded it, so the second measures the movement since
    // then.
    if (first) {
        first = false;
        return;
    }
    const Vector3 here = t->position();
    if ((here - prePos).sqrMagnitude() > 1e-12f) t->LookAt(here + (here - prePos));
    prePos = here;
}

}  // namespace

// ------------------------------------------------------------------ arrow

void kkArrow::Start() {
    // This impulse adds to the one kkShooter::Shoot gives a projectile with a Rigidbody.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->AddForce(transform()->forward() * ShootForce, engine::ForceMode::Impulse);
    prePos = transform()->position();
}

void kkArrow::Update() {
    FaceAlongFlight(transform(), prePos, IsFirstUpdate);
}

void kkArrow::Describe(engine::TypeInfo& info) {
    info.Field("ShootForce", &kkArrow::ShootForce);
}

// ------------------------------------------------------------------ homing

void kkHomingBullet::SetAttackTarget(engine::Ref<engine::SceneObject> vtarget) {
    attackTarget = vtarget;
    TrackTarget();
}

// Losing the target is final: nothing resets targetLost_, so a target that is reactivated or set
// later is neither followed nor hit. The target must therefore be known before Start, which also
// calls this.
void kkHomingBullet::TrackTarget() {
    if (targetLost_) return;
    if (engine::SceneObject* t = attackTarget.get(); t && t->activeInHierarchy())
        lastTargetPos_ = t->transform()->position();
    else
        targetLost_ = true;
}

Vector3 kkHomingBullet::GetTargetPos() const {
    if (flyStartIndex >= 0 && flyStartIndex < static_cast<int>(BzList.size()))
        return BzList[static_cast<size_t>(flyStartIndex)];
    return AimPoint();
}

// flyStartIndex is not touched, so the flight goes on at the same fraction of the new arc.
void kkHomingBullet::FlushCruve() {
    const Vector3 end = AimPoint();
    const Vector3 control = (startPos + end) * 0.5f + Vector3::up() * ArcHeight();
    BezierUtils::GetBeizerList(BzList, startPos, control, end, static_cast<int>(BzList.size()));
}

void kkHomingBullet::FlushRotation(Vector3 faceDir) {
    if (faceDir.sqrMagnitude() > 1e-12f) transform()->LookAt(transform()->position() + faceDir);
}

void kkHomingBullet::Start() {
    // The order matters: FirstArc reads both the target position recorded here and startPos.
    // Filling BzList is what lets FixedUpdate begin the flight.
    TrackTarget();
    startPos = transform()->position();
    Vector3 end, control;
    FirstArc(end, control);
    BzList.assign(static_cast<size_t>(PointCount()), Vector3());
    BezierUtils::GetBeizerList(BzList, startPos, control, end, PointCount());
    flyStartIndex = 0;
    prePos = transform()->position();
}

void kkHomingBullet::Update() {
    FaceAlongFlight(transform(), prePos, IsFirstUpdate);
}

void kkHomingBullet::FixedUpdate() {
    if (!BzList.empty()) UpdateFly();
}

void kkHomingBullet::UpdateFly() {
    TrackTarget();
    moveSpeed += moveSpeedAdd;
    Vector3 p = GetTargetPos();
    const int count = static_cast<int>(BzList.size());
    // A point counts as reached within two steps of travel. With the default speed the first step
    // is 0.35 + 0.01 = 0.36, so the limit is 0.72. Speed is distance per physics step, and the
    // limit grows with it. At most one point is passed per step.
    if ((transform()->position() - p).sqrMagnitude() <= 4.0f * moveSpeed * moveSpeed) {
        if (flyStartIndex < count) ++flyStartIndex;
        if (flyStartIndex >= count) {
            // Only a target still there takes the hit; one that went away
            // during the flight leaves the projectile landing where it was.
            engine::SceneObject* t = attackTarget.get();
            if (t && t->activeInHierarchy() && !targetLost_)
                if (HPBody* body = t->GetComponent<HPBody>()) body->BeenAttacked(AttackPower);
            Arrived();
            return;
        }
        FlushCruve();
        p = GetTargetPos();
    }
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), p, moveSpeed));
}

void kkHomingBullet::DrawCurve() {
    auto* line = GetComponent<engine::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<engine::LineRenderer>();
    line->startWidth = 0.5f;
    line->endWidth = 0.1f;
    line->SetPositions(BzList);
}

void kkHomingBullet::OnDrawGizmos() {
    engine::Gizmos::color = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
    for (size_t i = 1; i < BzList.size(); ++i)
        engine::Gizmos::DrawLine(BzList[i - 1], BzList[i]);
}

void kkHomingBullet::Describe(engine::TypeInfo& info) {
    info.Field("attackTarget", &kkHomingBullet::attackTarget);
    info.Field("moveSpeed", &kkHomingBullet::moveSpeed);
    info.Field("moveSpeedAdd", &kkHomingBullet::moveSpeedAdd);
    info.Field("AttackPower", &kkHomingBullet::AttackPower);
}

// ------------------------------------------------------------------ spear

Vector3 kkSpear::AimPoint() const {
    return lastTargetPos_ + Vector3::up();
}

void kkSpear::FirstArc(Vector3& end, Vector3& control) const {
    end = lastTargetPos_ + Vector3::up();
    control = (startPos + end) * 0.5f + Vector3::up() * bzheight;
}

void kkSpear::Arrived() {
    engine::Engine::Get().Destroy(gameObject());
}

void kkSpear::Describe(engine::TypeInfo& info) {
    kkHomingBullet::Describe(info);
}

// ------------------------------------------------------------------ cannon ball

Vector3 kkCannonBullet::AimPoint() const {
    return lastTargetPos_ + targetOffset;
}

// A control point at the exact midpoint makes the first path a straight line. The first FlushCruve
// replaces it with a curve that has ArcHeight and targetOffset applied.
void kkCannonBullet::FirstArc(Vector3& end, Vector3& control) const {
    end = lastTargetPos_;
    control = (startPos + end) * 0.5f;
}

void kkCannonBullet::OnHited() {
    if (engine::Template* fx = LevelLink::CatalogueEntry("gameEffect", 0, "kkCannonBullet"))
        engine::Instantiate(fx, transform()->position(), engine::Quaternion::identity());
    engine::Engine::Get().Destroy(gameObject());
}

void kkCannonBullet::Describe(engine::TypeInfo& info) {
    kkHomingBullet::Describe(info);
    info.Field("targetOffset", &kkCannonBullet::targetOffset);
}
