#pragma once
// The bars sample (samples/UiBars): a progress bar that glides to a new value
// every few seconds, "+5" texts that rise where the screen is tapped (and on
// their own), and coins that fly from a row to a counter that adds them up.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "ui/progress_bar_ui.h"

/// Drives the sample: the bar's targets, the "+5" texts and the coin flights.
class UiBarsSample : public engine::Behaviour {
public:
    engine::Ref<ProgressBarUI> bar;
    engine::Ref<engine::Text> barLabel;
    /// Where the coins fly to (it counts them).
    engine::Ref<engine::SceneObject> counter;
    /// The coins start at this object's children, in turn.
    engine::Ref<engine::Transform> coinRow;
    /// Template of a flying coin (its root carries a FontFlyToTarget).
    std::string coinPrefab = "samples/UiBars/coin_fly";
    float glidePeriod = 2.5f;
    float coinPeriod = 0.5f;
    float plusPeriod = 0.9f;

    /// Puts a rising "+5" at a screen point.
    void SpawnPlus(engine::Vector3 at);
    /// Sends the next coin of the row to the counter.
    void SendCoin();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void NextTarget();
    float glideClock_ = 0.0f;
    float coinClock_ = 0.0f;
    float plusClock_ = 0.0f;
    int targetIndex_ = 0;
    int coinIndex_ = 0;
    int plusIndex_ = 0;
};

/// The coin counter: adds what each arriving coin reports.
class UiBarsSampleCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    int coins = 0;

    void FontFlyOver(int num);
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
