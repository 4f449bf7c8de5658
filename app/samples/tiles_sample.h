#pragma once
// Components of the tile and level-authoring samples (samples/TileMap,
// samples/LayoutTools, samples/LevelProps).
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class TileMap;
class TileMapCreator;
class TilePosSetting;
class AutoUpDown;
class LevelInfoConfig;
class Progress;

/// The tile sample: draws the board, moves the yellow tile by swipes and grows
/// a random path one tile per press of its button.
class TileSampleBoard : public engine::Behaviour {
public:
    engine::Ref<TileMap> map;
    engine::Ref<TilePosSetting> mover;
    engine::Ref<engine::Template> cellPrefab;
    engine::Ref<engine::Template> pathPrefab;
    engine::Ref<engine::Text> status;
    /// Pixels a swipe must exceed to count.
    float swipeLength = 30.0f;
    /// Tiles of the path laid on the first frame, so that the sample opens with a path.
    int growAtStart = 0;

    void Start() override;
    void Update() override;
    /// The button: lays the next tile of the path, or starts a new path at a dead end.
    void GrowPath();

    static void Describe(engine::TypeInfo& info);

private:
    void ShowMover();
    float downX_ = 0.0f;
    float downY_ = 0.0f;
    bool down_ = false;
};

/// The layout sample: Space or a tap scatters the cubes, the next one lays them
/// out again with copies of the layout tools the scene was authored with.
class LayoutSampleReplay : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> groups;
    engine::Ref<engine::Text> status;

    /// Copies the tools before they remove themselves on their first frame.
    void Awake() override;
    void Update() override;
    void Scatter();
    void LayOut();

    static void Describe(engine::TypeInfo& info);

private:
    struct Kept {
        engine::Ref<engine::SceneObject> group;
        std::shared_ptr<engine::Component> tool;
    };
    std::vector<Kept> kept_;
    bool scattered_ = false;
};

/// The level-props sample: pauses and resumes play (the platform freezes),
/// shows the platform's state, and runs a three-step `Progress` again on request.
class LevelPropsSample : public engine::Behaviour {
public:
    engine::Ref<LevelInfoConfig> flow;
    engine::Ref<AutoUpDown> platform;
    engine::Ref<engine::Text> platformStatus;
    engine::Ref<engine::Text> pauseLabel;
    std::vector<engine::Ref<engine::Text>> stepLabels;
    engine::Ref<engine::Text> progressStatus;
    /// Seconds each step takes.
    float stepSeconds = 1.5f;

    void Start() override;
    void Update() override;
    void TogglePause();
    /// Starts a new sequence of three steps (the last one removed itself when done).
    void RunSteps();

    static void Describe(engine::TypeInfo& info);

private:
    engine::Ref<engine::SceneObject> running_;
};
