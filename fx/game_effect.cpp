/*
 * Creates an effect from a path, gives it a limited lifetime and places it in the world. The two
 * argument-free methods feed their own set of fields to the shared Play and ignore its result, so
 * a path that loads nothing has no effect on their caller.
 */
#include "fx/game_effect.h"

#include "core/auto_destroy.h"
#include "core/resource_helper.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

engine::SceneObject* GameEffect::Play(const std::string& path, float autoDestroyTime, engine::Vector3 Pos) {
    engine::SceneObject* effect = ResourceHelper::Load(path);
    if (!effect) return nullptr;
    AutoDestroy::SetAutoDestroy(effect, autoDestroyTime);
    effect->transform()->SetPosition(Pos);
    return effect;
}

void GameEffect::PlayEffect() {
    // The position is read once, at the call: an object at (1, 2, 0) with offset (0, 1, 0) puts
    // the effect at (1, 3, 0).
    Play(path, autoDestroyTime, transform()->position() + offSet);
}

void GameEffect::PlayEffect2() {
    Play(path2, autoDestroyTime2, transform()->position() + offSet2);
}

void GameEffect::Describe(engine::TypeInfo& info) {
    info.Field("path", &GameEffect::path);
    info.Field("autoDestroyTime", &GameEffect::autoDestroyTime);
    info.Field("offSet", &GameEffect::offSet);
    info.Field("path2", &GameEffect::path2);
    info.Field("autoDestroyTime2", &GameEffect::autoDestroyTime2);
    info.Field("offSet2", &GameEffect::offSet2);
    info.Method("PlayEffect", &GameEffect::PlayEffect);
    info.Method("PlayEffect2", &GameEffect::PlayEffect2);
}
