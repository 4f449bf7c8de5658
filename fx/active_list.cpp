/*
 * Passes one active flag on to a list of scene objects: enabling and disabling send a fixed value,
 * while Start sends the owner's own flag.
 */
#include "fx/active_list.h"

#include "engine/core/type_info_impl.h"

void ActiveList::SetAll(bool active) {
    for (auto& ref : boundActiveList)
        if (engine::SceneObject* obj = ref.get()) obj->SetActive(active);
}

void ActiveList::OnEnable() {
    SetAll(true);
}
void ActiveList::OnDisable() {
    SetAll(false);
}
void ActiveList::Start() {
    SetAll(gameObject()->activeSelf());
}

void ActiveList::Describe(engine::TypeInfo& info) {
    info.Field("boundActiveList", &ActiveList::boundActiveList);
}
