#include "components/object_gen_delay.h"

#include <algorithm>

#include "core/resource_helper.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "util/random_helper.h"

void ObjectGenDelay::GenOnce() {
    if (ended_) return;
    if (genCount > 0 && !createPath.empty()) {
        --genCount;
        // A bad path is logged by the loader; the count still goes down so the spawner ends.
        engine::SceneObject* copy = ResourceHelper::LoadRes(createPath);
        if (!copy) return;
        copy->transform()->SetParent(transform()->parent());
        const engine::Vector3 v = RandomHelper::GetRandDir3D() * 0.3f;
        // Within 0.3 units, never behind in z and never above or below.
        copy->transform()->SetPosition(transform()->position() +
                                       engine::Vector3(v.x, 0.0f, std::max(v.z, 0.0f)));
        return;
    }
    ended_ = true;
    engine::Engine::Get().Destroy(gameObject());
}

void ObjectGenDelay::Start() {
    cd.ResetCoolTime(genCoolTime, 0.0f);
}

// Spawns are spaced by `genCoolTime`: the wait is restarted after each call.
void ObjectGenDelay::Update() {
    cd.Update(engine::Time::deltaTime());
    if (!cd.IsColdDown()) return;
    GenOnce();
    cd.ResetCoolTime(genCoolTime, 0.0f);
}

void ObjectGenDelay::Describe(engine::TypeInfo& info) {
    info.Field("createPath", &ObjectGenDelay::createPath);
    info.Field("genCount", &ObjectGenDelay::genCount);
    info.Field("genCoolTime", &ObjectGenDelay::genCoolTime);
    info.Field("cd", &ObjectGenDelay::cd);
}
