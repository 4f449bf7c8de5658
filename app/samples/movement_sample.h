#pragma once
// Small helpers of the movement-kit samples (samples/Steering, samples/Patrol,
// samples/SceneTools, samples/Followers): what a game would do itself, wired
// to clicks and to the pointer.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

/// On a character: a click on its collider counts as a hit.
class SampleHitOnClick : public engine::Behaviour {
public:
    void OnMouseDown() override;
    static void Describe(engine::TypeInfo& /*info*/) {}
};

/// On a button: each press drops a fresh spawner template at `spot`'s place.
class SampleScatterCoins : public engine::Behaviour {
public:
    /// Template with an `ObjectGenDelay`.
    std::string spawner;
    /// Name of the scene object whose position the spawner takes.
    std::string spot;
    void Scatter();
    static void Describe(engine::TypeInfo& info);
};

/// On a button: one of the scene-object utilities applied to a row of cubes
/// (the object named `row`), or a fresh row from `rowTemplate`.
class SampleRowTools : public engine::Behaviour {
public:
    std::string row = "CubeRow";
    std::string rowTemplate;
    std::string nextScene = "samples/Movers";
    /// Builds the row when the scene starts (on one of the buttons only).
    bool buildOnStart = false;
    void Start() override;
    /// Removes every cube at once.
    void Clear();
    /// Takes the movers off every cube; they stop where they are.
    void Strip();
    /// Puts every cube back on its start spot.
    void Zero();
    /// Replaces the row with a fresh one.
    void Rebuild();
    /// Switches scene (a second press is ignored).
    void Switch();
    static void Describe(engine::TypeInfo& info);

private:
    engine::Transform* Row() const;
};

/// Reloads the scene it is in (brings knocked-down guards back).
class SampleReloadScene : public engine::Behaviour {
public:
    std::string scene;
    void Reload();
    static void Describe(engine::TypeInfo& info);
};

/// Asks `target`'s `SpriteShadow` for its shadow when the scene starts (a game
/// would do it from scene data or an animation event).
class SampleMakeShadow : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// Puts its object under the pointer once the pointer has moved or is pressed
/// (it keeps its place until then, so that the pet has something to follow).
class SamplePointerMarker : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& /*info*/) {}

private:
    engine::Vector3 last_;
    bool following_ = false;
};
