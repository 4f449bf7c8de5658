#pragma once
// Spreads destructions over frames, at most five per frame, so that a burst
// of expiring effects does not make one frame slow. Present only when a
// scene provides it.
#include <vector>

#include "engine/core/component.h"

class AutoDestroyManager : public engine::Behaviour {
public:
    static constexpr int kMaxPerFrame = 5;

    static engine::Ref<AutoDestroyManager> instance;

    /// Objects waiting for destruction, oldest first; may repeat an object.
    std::vector<engine::Ref<engine::SceneObject>> destroyList;

    void AddToDestroy(engine::SceneObject* obj) { destroyList.emplace_back(obj); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
