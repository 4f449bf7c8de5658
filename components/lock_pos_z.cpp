/*
 * Copies the target's world z to its own object every frame.
 */
#include "components/lock_pos_z.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

void LockPosZ::Update() {
    engine::SceneObject* t = target.get();
    // The Ref is resolved each frame, so a target lost later also ends the component.
    if (!t) {
        engine::Engine::Get().Destroy(this);
        return;
    }
    const engine::Vector3 p = transform()->position();
    transform()->SetPosition(engine::Vector3(p.x, p.y, t->transform()->position().z));
}

void LockPosZ::Describe(engine::TypeInfo& info) {
    info.Field("target", &LockPosZ::target);
}
