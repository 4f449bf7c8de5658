#pragma once
// The screens after a run: the result panel with the upgrade shop, the gen
// counter, the next-level and retry buttons, and the countdown before play.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace engine {
class Template;
}

class GameNextUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> tip1;
    engine::Ref<engine::SceneObject> tip2;
    engine::Ref<engine::Text> liveAge;
    engine::Ref<engine::Text> getGen;
    engine::Ref<engine::Text> timeLevel;
    engine::Ref<engine::Text> timeNeedExp;
    engine::Ref<engine::Button> timeLevelUP;
    engine::Ref<engine::Text> speedLevel;
    engine::Ref<engine::Text> speedNeedExp;
    engine::Ref<engine::Button> speedLevelUP;
    engine::Ref<engine::Text> jumpLevel;
    engine::Ref<engine::Text> jumpNeedExp;
    engine::Ref<engine::Button> jumpLevelUP;
    engine::Ref<engine::Button> nextButton;

    /// Seconds between the death and the panel.
    static constexpr float kShowDelay = 2.5f;

    void DelayShowNext();
    void ShowNext();
    void FlushData();
    void ClickTimeLevelUP();
    void ClickSpeedLevelUP();
    void ClickJumpLevelUP();
    void ClickNext();
    void Start() override;
    static void Describe(engine::TypeInfo& info);

private:
    void SetPanelActive(bool active);
    /// On "GE_ReStartGame": closes the panel and drops a show still pending.
    void HideOnRestart();
    /// Bumped by every restart; a delayed show of an older run does nothing.
    int showRound_ = 0;
};

/// The gen-point counter.
class GenUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> tm;
    void FlushData();
    void ShowNext() { gameObject()->SetActive(true); }
    void HideUI() { gameObject()->SetActive(false); }
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

class NextButtonUI : public engine::Behaviour {
public:
    engine::Ref<engine::Template> gameWinEffect;
    engine::Vector3 gameWinPosition;
    float DelayActiveTime = 3.0f;
    /// Countdown before play; 0 or less: none.
    float RecountTime = 0.0f;
    engine::Ref<engine::Template> recountUIPrefab;

    void ShowNextUI();
    void HideNextUI() { gameObject()->SetActive(false); }
    void ClickNextUI();
    void ActiveButton();
    void StartRecount();
    void Start() override;
    static void Describe(engine::TypeInfo& info);

private:
    void SetUsable(bool usable);
};

/// Replays the same level number.
class RetryButtonUI : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// The countdown number shown before play.
class RecountUI : public engine::Behaviour {
public:
    float recountTime = 3.999f;
    std::string zeroTimeString = "0";
    engine::Ref<engine::Text> tm;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
