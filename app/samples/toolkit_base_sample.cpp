/*
 * Shows pooling, angle, delay and time-scale helpers at work in four separate components. The coin
 * row keeps one slot per coin: collecting a coin hands it to the shared ObjectPool and empties the
 * slot, and a delayed callback refills it from that pool. The arrow eases towards the pointer, or
 * towards a circling marker when the pointer rests. The box is hidden through a DelayActive and
 * brought back after a delay, and the key component sets the global time scale, which also affects
 * the scaled timers of the others.
 */
#include "app/samples/toolkit_base_sample.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "fx/delay_active.h"
#include "fx/delay_play_effect.h"
#include "fx/game_effect.h"
#include "fx/object_pool.h"
#include "fx/run_with_delay_with_index.h"
#include "util/position_helper.h"
#include "util/random_helper.h"
#include "util/rotation_helper.h"
#include "util/time_helper.h"

namespace {

std::string Format(const char* fmt, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& s) {
    if (engine::Text* t = text.get()) t->text = s;
}

/// The pointer on the z = 0 plane of the main camera, in world units.
engine::Vector2 PointerWorld() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return PositionHelper::ConvertToWorldPos(p.x, p.y);
}

// Serials start at 1, so 0 stands for no coin or a coin without a number.
int SerialOf(engine::SceneObject* coin) {
    auto* c = coin ? coin->GetComponent<ToolkitBaseCoin>() : nullptr;
    return c ? c->serial : 0;
}

}  // namespace

void ToolkitBaseCoin::Describe(engine::TypeInfo& info) {
    info.Field("serial", &ToolkitBaseCoin::serial);
}

// ---- coins ----

void ToolkitBaseCoins::Start() {
    slots_.assign(static_cast<size_t>(slotCount), nullptr);
    for (int k = 0; k < slotCount; ++k)
        Refill(k);
    SetText(status, "Coins 1 to " + std::to_string(slotCount) + " are new: the pool was empty");
    demo_.ResetCoolTime(demoInterval, 0.0f);
    ShowPool();
}

void ToolkitBaseCoins::Refill(int slot) {
    engine::SceneObject* coin = ObjectPool::GetInstance().GetObj(kPoolName, coinPrefab);
    if (!coin) return;
    // The tag and its serial stay on the coin while it is in the pool, so a serial above 0 tells a
    // reused coin from a new one, and the number on it is written once.
    auto* tag = coin->GetComponent<ToolkitBaseCoin>();
    if (!tag) tag = coin->AddComponent<ToolkitBaseCoin>();
    const bool reused = tag->serial > 0;
    if (!reused) {
        tag->serial = ++nextSerial_;
        if (engine::Transform* number = coin->transform()->Find("Number"))
            if (auto* mesh = number->gameObject()->GetComponent<engine::TextMesh>())
                mesh->text = std::to_string(tag->serial);
    }
    // Centres the row on x = 0: with 5 slots and a spacing of 1.5, slot 0 lands at -3, slot 2 at 0
    // and slot 4 at 3.
    const float x = (static_cast<float>(slot) - static_cast<float>(slotCount - 1) * 0.5f) * slotSpacing;
    PositionHelper::SetPos(coin->transform(), {x, rowY});
    slots_[static_cast<size_t>(slot)] = coin;
    SetText(status, reused ? Format("Reused coin #%d: the oldest one in the pool", tag->serial)
                           : Format("New coin #%d: the pool was empty", tag->serial));
    ShowPool();
}

void ToolkitBaseCoins::Collect(int slot) {
    engine::SceneObject* coin = slots_[static_cast<size_t>(slot)].get();
    // An empty slot is one waiting for its refill; returning here keeps a second refill from being
    // queued for it.
    if (!coin) return;
    GameEffect::Play("Balls/Prefabs/dajia02", 0.7f, coin->transform()->position());
    ObjectPool::GetInstance().RecycleObj(kPoolName, coin);
    slots_[static_cast<size_t>(slot)] = nullptr;
    SetText(status, Format("Coin #%d went back to the pool", SerialOf(coin)));
    // The callback may come after this component is gone, so it holds a reference it can test
    // instead of `this`.
    engine::Ref<ToolkitBaseCoins> self = this;
    RunWithDelayWithIndex::AddDelayCallBack(
        gameObject(),
        [self](int s) {
            if (self) self->Refill(s);
        },
        respawnDelay, slot);
    ShowPool();
}

void ToolkitBaseCoins::ShowPool() {
    std::string list;
    for (const auto& ref : ObjectPool::GetInstance().Pool[kPoolName])
        if (ref) list += " #" + std::to_string(SerialOf(ref.get()));
    SetText(poolList, list.empty() ? "In the pool: none" : "In the pool, oldest first:" + list);
}

void ToolkitBaseCoins::Update() {
    // Idle time runs unscaled, so it also grows while the game is paused, but the demo timer below
    // uses scaled time and stands still at time scale 0.
    idle_ += engine::Time::unscaledDeltaTime();
    if (engine::Input::GetMouseButtonDown(0)) {
        idle_ = 0.0f;
        const engine::Vector2 p = PointerWorld();
        for (int k = 0; k < slotCount; ++k) {
            engine::SceneObject* coin = slots_[static_cast<size_t>(k)].get();
            if (!coin) continue;
            const engine::Vector3 c = coin->transform()->position();
            if (engine::Vector2::Distance(p, {c.x, c.y}) < 0.5f) {
                Collect(k);
                break;
            }
        }
    }
    if (idle_ < demoAfter) return;
    demo_.Update(engine::Time::deltaTime());
    if (!demo_.IsColdDown()) return;
    demo_.IntoCoolDown(0.0f);
    // Keep at least two coins on show; pick one of the others at random.
    std::vector<int> full;
    for (int k = 0; k < slotCount; ++k)
        if (slots_[static_cast<size_t>(k)]) full.push_back(k);
    // With two coins on show one is taken and one stays; a lone coin is left alone.
    if (full.size() >= 2)
        Collect(full[static_cast<size_t>(RandomHelper::RandIndex(static_cast<int>(full.size())))]);
}

void ToolkitBaseCoins::Describe(engine::TypeInfo& info) {
    info.Field("coinPrefab", &ToolkitBaseCoins::coinPrefab);
    info.Field("slotCount", &ToolkitBaseCoins::slotCount);
    info.Field("slotSpacing", &ToolkitBaseCoins::slotSpacing);
    info.Field("rowY", &ToolkitBaseCoins::rowY);
    info.Field("respawnDelay", &ToolkitBaseCoins::respawnDelay);
    info.Field("demoAfter", &ToolkitBaseCoins::demoAfter);
    info.Field("demoInterval", &ToolkitBaseCoins::demoInterval);
    info.Field("status", &ToolkitBaseCoins::status);
    info.Field("poolList", &ToolkitBaseCoins::poolList);
}

// ---- arrow ----

void ToolkitBaseArrow::Update() {
    engine::Transform* a = arrow.get();
    if (!a) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    idle_ = pointer == lastPointer_ ? idle_ + engine::Time::unscaledDeltaTime() : 0.0f;
    lastPointer_ = pointer;

    const engine::Vector3 centre = a->position();
    engine::Vector2 target = PointerWorld();
    const bool demo = idle_ >= idleSeconds;
    if (demo) {
        // The angle grows by 0.8 radians a second, so the marker goes round once in about 7.9 s (2
        // pi / 0.8).
        const float t = engine::Time::time() * 0.8f;
        target = {centre.x + markerRadius * std::cos(t), centre.y + markerRadius * std::sin(t)};
    }
    if (engine::Transform* m = marker.get()) {
        m->gameObject()->SetActive(demo);
        m->SetPosition({target.x, target.y, -0.5f});
    }

    const engine::Vector2 dir = target - engine::Vector2{centre.x, centre.y};
    const engine::Vector2 facing = PositionHelper::GetFaceDir(a);
    const float ccw = RotationHelper::getDegreeFromZero(dir, false);
    const float cw = RotationHelper::getDegreeFromZero(dir, true);
    const float current = RotationHelper::GetlocalEulerAnglesByAxis(rotateAxis::z, a);
    // From 350 to 10 degrees the plain difference is -340, so it goes through getNearRotation
    // before it is used as a turn.
    const float turn = RotationHelper::getNearRotation(ccw - current);
    // Turns by a share of the remaining angle, so the arrow slows as it closes in: a turnRate of 6
    // at 0.02 s takes 12% per frame. The cap of 1 keeps a long frame from swinging past the
    // target.
    const float step = turn * std::fmin(1.0f, turnRate * engine::Time::deltaTime());
    RotationHelper::SetRotationZ(a, RotationHelper::Get360Degree(current + step), false);

    const engine::Vector2 screen = PositionHelper::GetPos(target.x, target.y);
    SetText(angles, Format("target (%.0f, %.0f) in screen units%s\n"
                           "getDegreeFromZero: %.1f ccw, %.1f cw\n"
                           "VectorAngle_180_m180, facing to target: %.1f",
                           screen.x, screen.y, demo ? ", demo marker" : "", ccw, cw,
                           RotationHelper::VectorAngle_180_m180(facing, dir)));
}

void ToolkitBaseArrow::Describe(engine::TypeInfo& info) {
    info.Field("arrow", &ToolkitBaseArrow::arrow);
    info.Field("marker", &ToolkitBaseArrow::marker);
    info.Field("angles", &ToolkitBaseArrow::angles);
    info.Field("turnRate", &ToolkitBaseArrow::turnRate);
    info.Field("idleSeconds", &ToolkitBaseArrow::idleSeconds);
    info.Field("markerRadius", &ToolkitBaseArrow::markerRadius);
}

// ---- box ----

void ToolkitBaseBlink::Hide() {
    engine::SceneObject* box = target.get();
    // pending_ stays set while a hide is under way, so clicks and the timer cannot start a second
    // one.
    if (!box || pending_) return;
    const engine::Vector3 p = box->transform()->position();
    engine::SceneObject* carrier = DelayActive::setDelayActive(hideSeconds, box);
    // The delay component lives on the returned carrier. The reference to it goes empty when the
    // delay is over, which is what Update and the check above rely on.
    pending_ = carrier->GetComponent<DelayActive>();
    DelayPlayEffect::setDelayPlayEffect(hideSeconds, puffPrefab, {p.x, p.y});
    sinceHide_ = 0.0f;
}

void ToolkitBaseBlink::Update() {
    sinceHide_ += engine::Time::deltaTime();
    engine::SceneObject* box = target.get();
    if (box && engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector3 c = box->transform()->position();
        if (engine::Vector2::Distance(PointerWorld(), {c.x, c.y}) < 0.7f) Hide();
    }
    // The count goes back to 0 only when Hide really starts, so a call refused because of a
    // running hide is repeated next frame.
    if (sinceHide_ >= demoEvery) Hide();
    // The cast gives null for an empty reference, which selects the shown-again text. The clamp
    // keeps a delay that has just run out from reading as negative.
    if (auto* d = dynamic_cast<DelayActive*>(pending_.get()))
        SetText(status, Format("Hidden by DelayActive: back in %.1f s", std::fmax(d->delayTime, 0.0f)));
    else
        SetText(status, "Shown again by the delayed action");
}

void ToolkitBaseBlink::Describe(engine::TypeInfo& info) {
    info.Field("target", &ToolkitBaseBlink::target);
    info.Field("status", &ToolkitBaseBlink::status);
    info.Field("hideSeconds", &ToolkitBaseBlink::hideSeconds);
    info.Field("demoEvery", &ToolkitBaseBlink::demoEvery);
    info.Field("puffPrefab", &ToolkitBaseBlink::puffPrefab);
}

// ---- time scale ----

void ToolkitBaseTimeKeys::Show() {
    const float s = engine::Time::timeScale();
    SetText(status, s == 0.0f ? std::string("Time scale 0: paused (keys 1, 2, 0)")
                              : Format("Time scale %.1f, physics step %.3f s (keys 1, 2, 0)", s,
                                       engine::Time::fixedDeltaTime()));
}

void ToolkitBaseTimeKeys::Start() {
    Show();
}

void ToolkitBaseTimeKeys::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) TimeHelper::SetTimeScale(1.0f);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) TimeHelper::SetTimeScale(0.5f);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha0)) TimeHelper::SetTimeScale(0.0f);
    Show();
}

void ToolkitBaseTimeKeys::OnDestroy() {
    // The time scale is global and would outlast this component, so a pause or slow motion is
    // lifted here.
    TimeHelper::SetTimeScale(1.0f);
}

void ToolkitBaseTimeKeys::Describe(engine::TypeInfo& info) {
    info.Field("status", &ToolkitBaseTimeKeys::status);
}
