/*
 * Moves the image's fill in a straight line from its value when the target was set to the target
 * itself. SetTargetRate fixes the start and the duration; Update runs the optional delay first,
 * then the change timer, and stops writing once the fill equals the target.
 */
#include "game/bar_slow_change.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void BarSlowChange::Awake() {
    if (!BarIMG) BarIMG = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
}

void BarSlowChange::SetTargetRate(float v) {
    _targetRate = v;
    engine::Image* img = BarIMG.get();
    const float fill = img ? img->fillAmount() : 0.0f;
    if (v != 0.0f) {
        const float d = std::fabs(fill - v);
        // The time grows with the distance: from 0.2 to 0.7 with MaxChangeTime 2 takes 1 second,
        // and a DelayRate of 0.5 puts half a second before it.
        ChangeTime.ResetCoolTime(d * MaxChangeTime, 0.0f);
        if (DelayRate > 0.0f) delayTimeCD.ResetCoolTime(DelayRate * d * MaxChangeTime, 0.0f);
        _startRate = fill;
    } else {
        ChangeTime.ResetCoolTime(ChangeTime.mMax, 0.0f);
        // With start and target both 0 the interpolation gives 0 at any rate, so the bar empties
        // in one step.
        _startRate = 0.0f;
    }
}

void BarSlowChange::SetToTarget() {
    ChangeTime.ResetCoolTime(ChangeTime.mMax, 0.0f);
    if (engine::Image* img = BarIMG.get()) img->SetFillAmount(_targetRate);
}

void BarSlowChange::Update() {
    engine::Image* img = BarIMG.get();
    if (!img) {
        SetEnabled(false);
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (DelayRate > 0.0f) {
        delayTimeCD.Update(dt);
        if (!delayTimeCD.IsColdDown()) return;
    }
    // Equality can be reached because the finished timer writes the target itself, not an
    // interpolated value.
    if (img->fillAmount() == _targetRate) return;
    ChangeTime.Update(dt);
    if (ChangeTime.IsColdDown())
        img->SetFillAmount(_targetRate);
    else
        img->SetFillAmount(_startRate + (_targetRate - _startRate) * ChangeTime.GetRate());
}

void BarSlowChange::Describe(engine::TypeInfo& info) {
    info.Field("BarIMG", &BarSlowChange::BarIMG);
    info.Field("MaxChangeTime", &BarSlowChange::MaxChangeTime);
    info.Field("ChangeTime", &BarSlowChange::ChangeTime);
    info.Field("targetRate", &BarSlowChange::_targetRate);
    info.Field("_startRate", &BarSlowChange::_startRate);
    info.Field("DelayRate", &BarSlowChange::DelayRate);
    info.Field("delayTimeCD", &BarSlowChange::delayTimeCD);
}
