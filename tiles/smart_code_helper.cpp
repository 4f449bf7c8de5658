/*
 * Gives level scripts short static calls that forward to the delay, scale and prefab code.
 */
#include "tiles/smart_code_helper.h"

#include "data/prefab_path_config.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "fx/delay_active.h"

engine::SceneObject* SmartCodeHelper::setDelayActive(float delayTime, engine::SceneObject* vactiveObj) {
    return DelayActive::setDelayActive(delayTime, vactiveObj);
}

void SmartCodeHelper::SetScale(engine::SceneObject* obj, float scale) {
    if (obj) obj->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
}

engine::SceneObject* SmartCodeHelper::PlayEffect(const std::string& path, engine::Vector2 pos) {
    engine::SceneObject* obj = PrefabPathConfig::Create(path);
    // A failed creation passes through as null, so callers have to test the result before using
    // it.
    if (obj) obj->transform()->SetPosition(engine::Vector3(pos.x, pos.y, 0.0f));
    return obj;
}
