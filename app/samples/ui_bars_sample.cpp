/*
 * Runs a demo scene from three clocks that Update advances by the frame time. Each clock that
 * reaches its period goes back to zero and triggers one action: a new bar target, a coin flight or
 * a rising "+5". Coins come from the shared ObjectPool and are handed the counter object as their
 * target, while "+5" texts are built from scratch each time. The counter keeps its own total,
 * which grows through FontFlyOver, a method that Describe registers by name.
 */
#include "app/samples/ui_bars_sample.h"

#include <array>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "fx/object_pool.h"
#include "ui/font_fly.h"
#include "ui/font_fly_to_target.h"

namespace {

// A fixed round of values and spots: the sample looks the same on every run.
constexpr std::array<float, 5> kTargets = {40.0f, 100.0f, 15.0f, 70.0f, 0.0f};
// "+5" spots as fractions of the screen.
constexpr std::array<std::array<float, 2>, 3> kPlusSpots = {{{0.25f, 0.40f}, {0.5f, 0.36f}, {0.75f, 0.40f}}};

}  // namespace

// The maximum is set before the first target, so that the targets are measured against 100. The
// first glide starts here at once instead of after a full glidePeriod.
void UiBarsSample::Start() {
    if (ProgressBarUI* b = bar.get()) b->SetMaxNum(100.0f);
    NextTarget();
}

void UiBarsSample::NextTarget() {
    ProgressBarUI* b = bar.get();
    if (!b) return;
    // The index keeps counting up and the remainder wraps it: calls 1 to 5 give 40, 100, 15, 70
    // and 0, and call 6 gives 40 again.
    const float target = kTargets[static_cast<size_t>(targetIndex_) % kTargets.size()];
    ++targetIndex_;
    b->SetTargetNum(target);
    if (engine::Text* l = barLabel.get())
        l->text = "Gliding to " + std::to_string(static_cast<int>(target)) + " of 100";
}

void UiBarsSample::SpawnPlus(engine::Vector3 at) {
    engine::SceneObject* o = engine::SceneObject::Create("+5", transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({160, 90});
    o->transform()->SetPosition(at);
    auto* text = o->AddComponent<engine::Text>();
    text->text = "+5";
    text->fontSize = 52;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color(0.55f, 1.0f, 0.45f, 1.0f);
    // Keeps the text out of raycasts, so that it does not take taps meant for what lies beneath
    // it.
    text->raycastTarget = false;
    o->AddComponent<FontFly>();
}

void UiBarsSample::SendCoin() {
    engine::Transform* row = coinRow.get();
    engine::SceneObject* to = counter.get();
    // An empty row must stop here, because the child count is the divisor of the remainder below.
    if (!row || !to || row->childCount() == 0) return;
    engine::SceneObject* coin = ObjectPool::GetInstance().GetObj(FontFlyToTarget::kPoolName, coinPrefab);
    if (!coin) return;
    auto* fly = coin->GetComponent<FontFlyToTarget>();
    // A coin without the flight component goes back under the same pool name, and coinIndex_ stays
    // put, so the next call tries the same start.
    if (!fly) {
        ObjectPool::GetInstance().RecycleObj(FontFlyToTarget::kPoolName, coin);
        return;
    }
    if (coin->transform()->parent() != transform()) coin->transform()->SetParent(transform(), false);
    engine::Transform* from = row->GetChild(coinIndex_ % row->childCount());
    ++coinIndex_;
    coin->transform()->SetPosition(from->position());
    // Set on every flight, since a reused coin may have flown before.
    fly->target = to;
    fly->NUM = 1;
}

void UiBarsSample::Update() {
    const float dt = engine::Time::deltaTime();
    glideClock_ += dt;
    coinClock_ += dt;
    plusClock_ += dt;
    if (glideClock_ >= glidePeriod) {
        // Starting again from zero drops any overshoot, so a long frame triggers one new target
        // and not several.
        glideClock_ = 0.0f;
        NextTarget();
    }
    if (coinClock_ >= coinPeriod) {
        coinClock_ = 0.0f;
        SendCoin();
    }
    if (plusClock_ >= plusPeriod) {
        plusClock_ = 0.0f;
        const auto& spot = kPlusSpots[static_cast<size_t>(plusIndex_) % kPlusSpots.size()];
        ++plusIndex_;
        // The fractions scale this object's screen rectangle, which needs a RectTransform here:
        // with x 0 and width 720, 0.25 lands at 180.
        const engine::Rect r = GetComponent<engine::RectTransform>()->screenRect();
        SpawnPlus({r.x + r.width * spot[0], r.y + r.height * spot[1], 0.0f});
    }
    if (engine::Input::GetMouseButtonDown(0)) SpawnPlus(engine::Input::mousePosition());
}

void UiBarsSample::Describe(engine::TypeInfo& info) {
    info.Field("bar", &UiBarsSample::bar);
    info.Field("barLabel", &UiBarsSample::barLabel);
    info.Field("counter", &UiBarsSample::counter);
    info.Field("coinRow", &UiBarsSample::coinRow);
    info.Field("coinPrefab", &UiBarsSample::coinPrefab);
    info.Field("glidePeriod", &UiBarsSample::glidePeriod);
    info.Field("coinPeriod", &UiBarsSample::coinPeriod);
    info.Field("plusPeriod", &UiBarsSample::plusPeriod);
}

void UiBarsSampleCounter::Start() {
    if (engine::Text* l = label.get()) l->text = "coins: " + std::to_string(coins);
}

void UiBarsSampleCounter::FontFlyOver(int num) {
    coins += num;
    if (engine::Text* l = label.get()) l->text = "coins: " + std::to_string(coins);
}

void UiBarsSampleCounter::Describe(engine::TypeInfo& info) {
    info.Field("label", &UiBarsSampleCounter::label);
    info.Field("coins", &UiBarsSampleCounter::coins);
    info.Method("FontFlyOver", &UiBarsSampleCounter::FontFlyOver);
}
