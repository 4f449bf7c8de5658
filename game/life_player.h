#pragma once
// The run: the character launched from the belly that runs forward on its
// own along the road of months and years, jumps on taps from its jump stock,
// loses life time on walls, sinks when its life has run out and dies at the
// death height, paying gen points for the age it reached.
//
// It moves itself: every physics step it adds a displacement to its world
// position (z forward, y up). All speeds are distances per physics step and
// the life timer counts 0.02 per step, whatever the engine's step rate.
// Single precision throughout, so the counted steps come out as designed (a
// jump from the running height takes 36 steps, a life of 10 lasts 500).
#include <string>
#include <vector>

#include "core/cool_time.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/physics/physics_types.h"

class VCameraChange;
class EatItem;

class LifePlayer : public engine::Behaviour {
public:
    /// The current runner; set on creation.
    static engine::Ref<LifePlayer> instance;

    /// Life time counted per physics step.
    static constexpr float kStepLife = 0.02f;
    /// Life time a wall costs.
    static constexpr float kWallLife = 0.5f;
    /// Share of the speed bonus a wall leaves.
    static constexpr float kWallBonusKeep = 0.9f;
    /// Share of the base speed kept per step once the life has run out.
    static constexpr float kSinkSpeedKeep = 0.99f;
    /// Physics steps of hover at the top of a jump.
    static constexpr int kHoverSteps = 5;
    /// Length of a month slot of the age count; 14 slots make a year.
    static constexpr float kSlotLength = 1.5f;
    static constexpr int kSlotsPerYear = 14;
    /// Reach of the downward year probe.
    static constexpr float kProbeLength = 20.0f;

    int modelType = 1;
    /// Model type now shown; -1 before the first model.
    int showingModelType = -1;
    engine::Ref<engine::SceneObject> modelObj;
    /// Scratch result of the year probe.
    engine::RaycastHit hit;
    float timeMin = 10.0f;
    std::vector<float> timePerLevel;
    float timePluse = 0.0f;
    /// The life timer.
    CoolTime liveTime{10.0f};
    float moveSPeed = 0.0f;
    /// The single-precision value just above 0.2208.
    float moveSPeedMin = 0.22080001f;
    std::vector<float> moveSPeedPerlevel;
    /// Growth of the speed bonus per physics step.
    float moveSPeedMinuse = 0.001f;
    float moveSpeedPluse = 0.0f;
    float moveSpeedPluseMax = 0.0f;
    /// Jumps left; a jump needs at least 1.
    float jumpTime = 3.8f;
    float jumpTimeMin = 3.8f;
    std::vector<float> jumpTimePerLevel;
    float jumpTimePluse = 0.0f;
    float yJump = 2.6f;
    /// Running height.
    float yMax = 3.1f;
    /// Death height.
    float yMin = 0.3f;
    float jumpSpeedUP = 0.3f;
    float jumpSpeedDOWN = 0.15f;
    /// +1 rising, -1 falling, 0 level.
    float upSign = 1.0f;
    bool isJumping = false;
    engine::Ref<VCameraChange> cams;
    engine::Ref<engine::SceneObject> shower;
    int gainExp = 100;
    int gainExpPerMonth = 2;
    /// Launch position; the age is measured from its z.
    engine::Vector3 StartPos;
    /// Physics steps left to hover at the top of a jump.
    int jumpWaitFrame = 0;

    // ---- age, from the current position ----
    [[nodiscard]] int GetSlot() const;
    [[nodiscard]] int GetYear() const;
    /// 0 to 12: the last two slots of a year both count as month 12.
    [[nodiscard]] int GetMonth() const;
    /// The age in months.
    [[nodiscard]] int GetMonthTime() const { return GetMonth() + GetYear() * 12; }
    [[nodiscard]] std::string GetYearStr() const { return std::to_string(GetYear()); }
    [[nodiscard]] std::string GetMonthStr() const { return std::to_string(GetMonthTime()); }
    /// Gen points that a death here pays.
    [[nodiscard]] int getGen() const { return gainExp + gainExpPerMonth * (GetMonth() + GetYear() * 12); }

    /// Whole jumps left over whole jumps at launch (0 when the launch stock is below one jump).
    [[nodiscard]] float GetJumpRate() const;
    /// Sum of the per-level increments up to `level`; levels beyond the list repeat its last entry.
    [[nodiscard]] static float GetNumByLevel(int level, const std::vector<float>& list);

    /// The launch, with the shot strength chosen on the shoot bar.
    void ShootStart(float shootRate);
    /// Starts a jump without spending stock.
    void JumpOnce() {
        isJumping = true;
        upSign = 1.0f;
    }
    /// Shows the model of type `vType`, fading the old one out.
    void CreateType(int vType);
    void EatItem(::EatItem* vitem);
    /// Contact entry for the relay on the character model.
    void OnEnteredTrigger(engine::Collider* other) { HandleContact(other); }
    /// True once the death sequence has run.
    [[nodiscard]] bool isDead() const { return dead_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override { HandleContact(other); }

    static void Describe(engine::TypeInfo& info);

private:
    void YearProbe();
    void TryTap();
    [[nodiscard]] engine::Vector3 MoveVector();
    [[nodiscard]] engine::Vector3 JumpVector();
    void Die(engine::Vector3 p);
    void HandleContact(engine::Collider* other);
    bool dead_ = false;
};
