#pragma once
// Obstacles and level dressing that designers place in level templates:
// hammers, moving obstacles, tripods whose legs give way, the saw contact of
// an AI fighter, marker replacement, random child keeping, wheel marks and
// wheel models.
#include <memory>
#include <string>
#include <vector>

#include "core/cool_time.h"
#include "core/game_handler.h"
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "util/rotate_axis.h"

class kkRangeMonsterBrain;
namespace engine {
class WheelCollider;
}

class BigHamer : public engine::Behaviour {
public:
    float rotate = 5.0f;
    float rotate1 = 5.0f;
    float rotate2 = 5.0f;
    bool IsHamerDown = true;
    float delayTime = 0.0f;
    bool StartRandomRotate = false;
    rotateAxis axis = rotateAxis::z;
    float WaitRotateLastTime = 2.0f;
    CoolTime waitCD{2.0f};
    bool IsYOYORotate = true;
    float YoyoRoate = 0.0f;
    float YoyoRoate_left = 0.0f;
    float DownRotate = 0.0f;
    float UpRotate = 0.0f;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};

class MoveHamer : public engine::Behaviour {
public:
    std::vector<engine::Vector3> posList;
    float firstMoveDruation = 1.0f;
    float secondMoveDruation = 1.0f;
    float nextOneMoveDruation = 1.0f;
    int PosIndex = 0;
    float oneMoveDruation_Left = 0.0f;
    float oneMoveWaiteTime_Left = 0.0f;
    engine::Vector3 startPos;
    float delayTime = 0.0f;
    float endWaitTime = 0.0f;
    int Loop = -1;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    [[nodiscard]] float LegDuration() const { return PosIndex == 0 ? firstMoveDruation : secondMoveDruation; }
    bool ready_ = false;
};

class TripodLegManager;

class TripodLeg : public engine::Behaviour {
public:
    engine::Ref<TripodLegManager> manager;
    /// The entry point for whatever hits the tripod.
    void Hited();
    /// A click on the leg counts as a hit (how the sample knocks the tripod over).
    void OnMouseDown() override { Hited(); }
    static void Describe(engine::TypeInfo& info);
};

class TripodLegManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<TripodLeg>> legList;
    /// 0.1 s later the colliders of every leg go off.
    void Hited();
    void DisableTripodLeg();
    void Start() override;
    void OnMouseDown() override;
    static void Describe(engine::TypeInfo& info);
};

class touchSawTrigger : public engine::Behaviour {
public:
    engine::Ref<kkRangeMonsterBrain> brain;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Describe(engine::TypeInfo& info);
};

class ChangePosToPrefab : public engine::Behaviour {
public:
    std::vector<std::string> prefabPathList;
    engine::Vector3 posOffset;
    int layer = -1;
    float createRate = 1.0f;
    std::string renameCollider;

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

class RandRetainChilds : public engine::Behaviour {
public:
    int retainCount = 1;
    void Awake() override;
    static void Describe(engine::TypeInfo& info);
};

class WheelMark : public engine::Behaviour {
public:
    static constexpr float kMarkDrop = 0.6f;
    static constexpr float kGlowDrop = 0.7699999f;
    std::string prefabOBJ;
    engine::Ref<engine::SceneObject> obj;
    engine::Ref<engine::SceneObject> effect;

    void Restart();
    void ActiveEffect();
    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    std::shared_ptr<GameHandler> restartHandle_;
};

class wheelMesh : public engine::Behaviour {
public:
    engine::Ref<engine::WheelCollider> wheelco;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
