#pragma once
// The run's screen elements: the jump bar, the age counter, the level label
// and the row of level progress segments.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "game/bar_slow_change.h"

class JumpBarUI : public engine::Behaviour {
public:
    static engine::Ref<JumpBarUI> instance;
    engine::Ref<engine::Image> img;
    /// Added on the first frame to `img`'s object.
    engine::Ref<BarSlowChange> bar;

    void ResetBar();
    void HideUI();
    void flushJumpBarUI();
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// Shows the runner's age in months.
class YearMonthUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

/// "LEVEL" followed by the level number.
class LevelNumUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> levelText;
    void FlushLevelNum();
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// One level progress segment.
class LevelProgress : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    int MaxCount = 1;
    void SetRate(float rate);
    void SetPercent(float percent) { SetRate(percent / 100.0f); }
    void SetMaxCount(int vMaxCount) { MaxCount = vMaxCount; }
    void SetRateByCount(int vcount);
    void Awake() override;
    static void Describe(engine::TypeInfo& info);
};

/// The row of progress segments, one per level goal.
class LevelLayerUI : public engine::Behaviour {
public:
    int count = 3;
    int showingcount = 0;
    std::vector<engine::Ref<LevelProgress>> progressUIS;
    void SetProgressCount(int vcount);
    void FlushLevelProgressUI();
    void SetProgressRate(int index, float rate);
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
