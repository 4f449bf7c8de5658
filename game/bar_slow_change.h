#pragma once
// A filled image that glides to each new fill value, at a speed that crosses
// the whole bar in `MaxChangeTime` seconds.
#include "core/cool_time.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

class BarSlowChange : public engine::Behaviour {
public:
    /// The filled image; the one on this object when not set.
    engine::Ref<engine::Image> BarIMG;
    float MaxChangeTime = 2.0f;
    CoolTime ChangeTime{1.2f};
    float _targetRate = 1.0f;
    float _startRate = 1.0f;
    /// Delay before a glide, as a fraction of its length; 0 or less: none.
    float DelayRate = 0.0f;
    CoolTime delayTimeCD{0.1f};

    [[nodiscard]] float targetRate() const { return _targetRate; }
    void SetTargetRate(float v);
    /// Fills to the target at once.
    void SetToTarget();

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
