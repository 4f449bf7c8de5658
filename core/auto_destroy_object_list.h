#pragma once
// The register of every object that carries an `AutoDestroy`, pruned of
// destroyed entries every 2 s, so that all of them can be destroyed at once.
#include <vector>

#include "core/cool_time.h"
#include "engine/core/component.h"

class AutoDestroyObjectList : public engine::Behaviour {
public:
    AutoDestroyObjectList() = default;
    AutoDestroyObjectList(const AutoDestroyObjectList& other) : engine::Behaviour(other), cd(other.cd.mMax) {}

    static engine::Ref<AutoDestroyObjectList> _instance;
    /// The register; creates an empty scene object carrying one when there is none.
    static AutoDestroyObjectList* instance();

    std::vector<engine::Ref<engine::SceneObject>> list;
    /// Period of the pruning of destroyed entries.
    CoolTime cd{2.0f};

    void AddObject(engine::SceneObject* obj) { list.emplace_back(obj); }
    /// Drops entries whose object is gone, keeping the order of the rest.
    void flushObject();
    /// Destroys every registered object that still exists, then empties the list.
    void ClearAllObjects();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
