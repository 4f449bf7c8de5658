/*
 * Registers the ping-pong fraction's fields by name and keeps the position trail, which grows at
 * the back and is trimmed at the front.
 */
#include "util/interpolation.h"

#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void LerpRateLoop::Describe(engine::TypeInfo& info) {
    info.Field("rateNow", &LerpRateLoop::rateNow);
    info.Field("rateSpeed", &LerpRateLoop::rateSpeed);
    info.Field("rateSpeedNow", &LerpRateLoop::rateSpeedNow);
    info.Field("rateSpeedPluse", &LerpRateLoop::rateSpeedPluse);
}

void MoveRecord::UpdateRecord() {
    engine::SceneObject* target = RecordTarget.get();
    if (!target) return;
    const engine::Vector3 pos = target->transform()->position();
    // Squared lengths are compared, which saves a square root; at RecordDistance 0.01 a move of
    // 0.005 adds nothing.
    if (PosList.empty()) {
        PosList.push_back(pos);
    } else if ((pos - PosList.back()).sqrMagnitude() >= RecordDistance * RecordDistance) {
        PosList.push_back(pos);
    }
    // The trail holds at least one position here, so the erase is valid even when RecordMax is 0
    // or less.
    if (static_cast<int>(PosList.size()) > RecordMax) PosList.erase(PosList.begin());
}

engine::Vector3 MoveRecord::GetFirstPos() const {
    return PosList.empty() ? engine::Vector3::zero() : PosList.front();
}

engine::Vector3 MoveRecord::GetLastPos() const {
    if (!PosList.empty()) return PosList.back();
    engine::SceneObject* target = RecordTarget.get();
    return target ? target->transform()->position() : engine::Vector3::zero();
}
