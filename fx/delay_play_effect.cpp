/*
 * Counts down on frame time, then creates the effect, places it, scales it if asked, and removes
 * the carrier or just this component. The factory returns the component, so that setScale can be
 * chained before the countdown ends.
 */
#include "fx/delay_play_effect.h"

#include "data/prefab_path_config.h"
#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

DelayPlayEffect* DelayPlayEffect::setDelayPlayEffect(float delayTime, const std::string& effectPrefabPath,
                                                     engine::Vector2 pos) {
    auto* d = engine::SceneObject::Create()->AddComponent<DelayPlayEffect>();
    d->delayTime = delayTime;
    d->effectPrefab = effectPrefabPath;
    d->pos = pos;
    d->IsNeedDestroyObj = true;
    return d;
}

void DelayPlayEffect::Update() {
    delayTime -= engine::Time::deltaTime();
    if (delayTime > 0.0f) return;
    if (!effectPrefab.empty()) {
        // When no object comes back, placing and scaling are skipped, but the removal below still
        // runs.
        if (engine::SceneObject* effect = PrefabPathConfig::Create(effectPrefab)) {
            effect->transform()->SetPosition({pos.x, pos.y, 0.0f});
            // Writing a scale of 1 would overwrite a template whose own scale is different.
            if (scale != 1.0f) effect->transform()->SetLocalScale({scale, scale, scale});
        }
    }
    if (IsNeedDestroyObj)
        engine::Destroy(gameObject());
    else
        engine::Destroy(this);
}

void DelayPlayEffect::Describe(engine::TypeInfo& info) {
    info.Field("delayTime", &DelayPlayEffect::delayTime);
    info.Field("effectPrefab", &DelayPlayEffect::effectPrefab);
    info.Field("IsNeedDestroyObj", &DelayPlayEffect::IsNeedDestroyObj);
    info.Field("pos", &DelayPlayEffect::pos);
    info.Field("scale", &DelayPlayEffect::scale);
}
