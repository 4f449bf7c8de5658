#pragma once
// The components of the toolkit-base sample scene (scenes/samples/ToolkitBase):
// pooled coins reused oldest-first, an arrow turned by the rotation helpers,
// a box hidden and shown again by a delayed action, and time-scale keys.
// With no pointer activity each part plays by itself, so that a headless run
// and a screenshot show it working.
#include <string>

#include "core/cool_time.h"
#include "engine/core/component.h"
#include "engine/core/objects.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

/// The serial number a coin was given when it was first made.
class ToolkitBaseCoin : public engine::Behaviour {
public:
    int serial = 0;
    static void Describe(engine::TypeInfo& info);
};

/// A row of coin slots filled from `ObjectPool`. A tapped coin goes back to
/// the pool; a while later its slot takes whatever the pool hands out, which
/// is the coin released longest ago.
class ToolkitBaseCoins : public engine::Behaviour {
public:
    static constexpr const char* kPoolName = "Coin";

    std::string coinPrefab = "samples/ToolkitBase/coin";
    int slotCount = 5;
    /// Slot spacing and the row's height, in screen units.
    float slotSpacing = 120.0f;
    float rowY = 370.0f;
    /// Seconds from a collection to the refill of its slot.
    float respawnDelay = 2.0f;
    /// Without a tap for this long, coins are collected by themselves every `demoInterval`.
    float demoAfter = 3.0f;
    float demoInterval = 0.8f;
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Text> poolList;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Collect(int slot);
    void Refill(int slot);
    void ShowPool();
    std::vector<engine::Ref<engine::SceneObject>> slots_;
    int nextSerial_ = 0;
    float idle_ = 0.0f;
    CoolTime demo_;
};

/// An arrow that turns toward the pointer (or toward a circling marker while
/// the pointer is idle), with the helpers' angles on a label.
class ToolkitBaseArrow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> arrow;
    engine::Ref<engine::Transform> marker;
    engine::Ref<engine::Text> angles;
    /// Fraction of the remaining turn made per second.
    float turnRate = 8.0f;
    float idleSeconds = 2.0f;
    /// Radius of the marker's circle, world units.
    float markerRadius = 2.2f;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    engine::Vector3 lastPointer_;
    float idle_ = 1000.0f;
};

/// A box that a tap hides; `DelayActive` shows it again after `hideSeconds`
/// and `DelayPlayEffect` puffs where it comes back.
class ToolkitBaseBlink : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Text> status;
    float hideSeconds = 1.5f;
    /// Without a tap, the box hides by itself this often.
    float demoEvery = 3.5f;
    std::string puffPrefab = "fx/yan";

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Hide();
    engine::Ref<engine::Component> pending_;
    float sinceHide_ = 0.0f;
};

/// Keys 1, 2 and 0 set the time scale to 1, 0.5 and 0 (paused) through
/// `TimeHelper.SetTimeScale`; the scale goes back to 1 with the scene.
class ToolkitBaseTimeKeys : public engine::Behaviour {
public:
    engine::Ref<engine::Text> status;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Show();
};
