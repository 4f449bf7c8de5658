#include "core/auto_destroy.h"

#include <algorithm>

#include "core/auto_destroy_manager.h"
#include "core/auto_destroy_object_list.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

// ------------------------------------------------------------------ AutoDestroy

AutoDestroy* AutoDestroy::SetAutoDestroy(engine::SceneObject* obj, float vdestroyTime) {
    if (!obj) return nullptr;
    auto* c = obj->AddComponent<AutoDestroy>();
    c->destroyTime = vdestroyTime;
    return c;
}

void AutoDestroy::Start() {
    if (AutoDestroyObjectList* reg = AutoDestroyObjectList::instance()) reg->AddObject(gameObject());
}

void AutoDestroy::Update() {
    if (destroyTime > 0.0f) destroyTime -= engine::Time::deltaTime();
    if (destroyTime > 0.0f) return;
    // Handed over again on every frame until the object is gone: the manager
    // may have more than it destroys in one frame.
    if (AutoDestroyManager* manager = AutoDestroyManager::instance.get()) {
        manager->AddToDestroy(gameObject());
    } else {
        engine::Engine::Get().Destroy(gameObject());
    }
}

void AutoDestroy::Describe(engine::TypeInfo& info) {
    info.Field("destroyTime", &AutoDestroy::destroyTime);
}

// ------------------------------------------------------------------ AutoDestroyManager

engine::Ref<AutoDestroyManager> AutoDestroyManager::instance;

void AutoDestroyManager::Awake() {
    instance = this;
}

void AutoDestroyManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AutoDestroyManager::Update() {
    int destroyed = 0;
    size_t taken = 0;
    // Entries of objects already gone are dropped without counting; repeated
    // entries of an object destroyed earlier this frame still count, since
    // the destruction only takes effect at the end of the frame.
    while (taken < destroyList.size() && destroyed < kMaxPerFrame) {
        engine::SceneObject* obj = destroyList[taken].get();
        ++taken;
        if (!obj) continue;
        engine::Engine::Get().Destroy(obj);
        ++destroyed;
    }
    destroyList.erase(destroyList.begin(), destroyList.begin() + static_cast<std::ptrdiff_t>(taken));
}

// ------------------------------------------------------------------ AutoDestroyObjectList

engine::Ref<AutoDestroyObjectList> AutoDestroyObjectList::_instance;

AutoDestroyObjectList* AutoDestroyObjectList::instance() {
    if (AutoDestroyObjectList* reg = _instance.get()) return reg;
    if (!engine::Engine::Current()) return nullptr;
    // Created in the current scene, so it goes with the scene; the next use
    // after a scene change makes a new one.
    engine::SceneObject* holder = engine::SceneObject::Create("AutoDestroyObjectList");
    auto* reg = holder->AddComponent<AutoDestroyObjectList>();
    _instance = reg;
    return reg;
}

void AutoDestroyObjectList::Awake() {
    if (!_instance) _instance = this;
}

void AutoDestroyObjectList::OnDestroy() {
    if (_instance.get() == this) _instance.reset();
}

void AutoDestroyObjectList::flushObject() {
    std::erase_if(list, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
}

void AutoDestroyObjectList::ClearAllObjects() {
    for (auto& r : list)
        if (engine::SceneObject* obj = r.get()) engine::Engine::Get().Destroy(obj);
    list.clear();
}

void AutoDestroyObjectList::Update() {
    cd.Update(engine::Time::deltaTime());
    if (!cd.IsColdDown()) return;
    cd.IntoCoolDown(0.0f);
    flushObject();
}
