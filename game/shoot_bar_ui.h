#pragma once
// The shoot bar: a needle swinging over a picture of coloured zones. The
// colour under the needle, looked up among the zones, gives the shot strength.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/scene_object.h"
#include "util/interpolation.h"

/// One colour zone of the bar and the shot strength it gives.
class colorAndRate {
public:
    engine::Color c = engine::Color::white();
    float rate = 0.0f;
    static void Describe(engine::TypeInfo& info);
};

class ShootBarUI : public engine::Behaviour {
public:
    static engine::Ref<ShootBarUI> instance;
    /// Carries the bar's image; its picture holds the zones in the middle row.
    engine::Ref<engine::SceneObject> shootBG;
    /// The needle, moved along the bar's x axis by its anchored position.
    engine::Ref<engine::SceneObject> zhen;
    float zhenMin = 20.0f;
    float zhenMax = 950.0f;
    LerpRateLoop MoveRate;
    std::vector<colorAndRate> crList;
    engine::Color lastcolor = engine::Color::white();
    /// The last zone colour found under the needle.
    engine::Color lastColor = engine::Color::white();

    /// Sum of squared channel differences below 1e-10.
    [[nodiscard]] static bool SameColor(const engine::Color& a, const engine::Color& b);

    void StopMove() { SetEnabled(false); }
    void ReStartGame();
    void RandImage();
    /// The picture's colour at the column of `rate`, in the middle row (counted from the bottom).
    [[nodiscard]] engine::Color GetRateColor(float rate) const;
    [[nodiscard]] bool IsRateColor(const engine::Color& c) const;
    engine::Color ComputeRateColor(float rate);
    /// The matched zone's strength; 0.5 when no zone has the colour.
    [[nodiscard]] float getColorRate(const engine::Color& c) const;
    float GetChooseRate() { return getColorRate(ComputeRateColor(MoveRate.rateNow)); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);
};
