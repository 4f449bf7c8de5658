#include "components/rail_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace {
// Written so that a NaN rate from bad data lands on 0 instead of in the transform.
float Clamp01(float r) {
    return r > 0.0f ? std::min(r, 1.0f) : 0.0f;
}
}  // namespace

void LeftRightControl::SetRate(float vRate) {
    MoveRate = vRate;
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    p.x = minX + (maxX - minX) * Clamp01(vRate);
    t->SetPosition(p);
}

float LeftRightControl::GetPosRate(engine::Vector3 pos) const {
    if (pos.x < minX) return 0.0f;
    if (pos.x > maxX) return 1.0f;
    // A rail of no length (or reversed bounds that let x through) would give 0/0.
    const float span = std::fabs(maxX - minX);
    return span > 0.0f ? std::fabs(pos.x - minX) / span : 0.0f;
}

void LeftRightControl::Update() {
    SetRate(MoveRate);
}

void LeftRightControl::Describe(engine::TypeInfo& info) {
    info.Field("minX", &LeftRightControl::minX);
    info.Field("maxX", &LeftRightControl::maxX);
    info.Field("MoveRate", &LeftRightControl::MoveRate);
}

void UPDownControl::SetRate(float vRate) {
    MoveRate = vRate;
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    p.y = minY + (maxY - minY) * Clamp01(vRate);
    t->SetLocalPosition(p);
}

void UPDownControl::Update() {
    SetRate(MoveRate);
}

void UPDownControl::Describe(engine::TypeInfo& info) {
    info.Field("minY", &UPDownControl::minY);
    info.Field("maxY", &UPDownControl::maxY);
    info.Field("MoveRate", &UPDownControl::MoveRate);
}
