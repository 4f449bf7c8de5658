// Lifecycle calls: creation (Awake, OnEnable), activation and deactivation,
// pending Starts, and destruction (OnDisable before OnDestroy), each call
// guarded so that one failing component never stops the others.
#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/ref_snapshot.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// ------------------------------------------------------------------ lifecycle

void Engine::CallOnEnable(Component* c) {
    Component::State& st = c->state();
    // Set before the call, so that code in OnEnable which disables the component again is seen by
    // NotifyEnabledChanged and gets its OnDisable.
    st.enableCalled = true;
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    if (!st.started && !st.startQueued && ObjectRegistry::Resolve(c->id()) == c) {
        // The flag keeps a component that is disabled and enabled again before its Start from
        // being queued twice.
        st.startQueued = true;
        pendingStarts_.push_back(Ref<Component>(c));
    }
}

void Engine::CallOnDisable(Component* c) {
    // Cleared first, so a nested deactivation or destruction inside OnDisable does not call it a
    // second time.
    c->state().enableCalled = false;
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

// Works from the parent down: the object's own components first, then each child by recursion. The
// awakened and enableCalled flags make it re-entrant, because a component already handled by a
// nested call is skipped here.
void Engine::Activate(SceneObject* obj) {
    // Each component gets Awake then OnEnable; the object may deactivate or
    // destroy itself (or its children) inside any call, so everything is
    // re-checked after each call.
    Ref<SceneObject> self(obj);
    if (!obj->inScene() || !obj->activeInHierarchy()) return;
    // The calls below may add or remove components, so the loop runs over a snapshot of references
    // instead of the live list. A component added meanwhile gets its calls from
    // NotifyComponentAdded.
    RefSnapshot<Component> comps;
    comps.reserve(obj->components().size());
    for (auto& c : obj->components())
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->state().destroyed) continue;
        if (!c->state().awakened) {
            c->state().awakened = true;
            Guarded(c, "Awake", [&] { c->Awake(); });
            // self is tested first because obj is a raw pointer that may be used only while the
            // object still exists.
            if (!self || !obj->activeInHierarchy()) return;
            c = ref.get();
            if (!c) continue;
        }
        if (c->enabled() && !c->state().enableCalled && !c->state().destroyed) CallOnEnable(c);
        if (!self || !obj->activeInHierarchy()) return;
    }
    RefSnapshot<SceneObject> kids;
    kids.reserve(obj->childCount());
    for (auto& ch : obj->children())
        kids.emplace_back(ch.get());
    for (auto& k : kids) {
        if (!self || !obj->activeInHierarchy()) return;
        // A child moved to another parent by an earlier call no longer belongs to this walk.
        if (SceneObject* ch = k.get(); ch && ch->parent() == obj) Activate(ch);
    }
}

void Engine::Deactivate(SceneObject* obj) {
    Ref<SceneObject> self(obj);
    RefSnapshot<Component> comps;
    for (auto& c : obj->components())
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->state().enableCalled) CallOnDisable(c);
        // Resolved again because OnDisable may have destroyed the component. Coroutines are
        // stopped even for a component that was not enabled.
        if ((c = ref.get()) && coroutines_->count()) coroutines_->StopAll(c);
    }
    if (!self) return;
    RefSnapshot<SceneObject> kids;
    for (auto& ch : obj->children())
        kids.emplace_back(ch.get());
    // A child that a call has made active again, for instance by moving it under an active parent,
    // is left alone.
    for (auto& k : kids)
        if (SceneObject* ch = k.get(); ch && !ch->activeInHierarchy()) Deactivate(ch);
}

void Engine::NotifyCreated(SceneObject* root) {
    MarkStructureDirty();
    if (root->inScene() && root->activeInHierarchy()) Activate(root);
}

// On an inactive object or one outside a scene nothing is called yet; awakened stays false and
// Activate makes the calls later.
void Engine::NotifyComponentAdded(Component* c) {
    MarkStructureDirty();
    SceneObject* obj = c->gameObject();
    if (!obj->inScene() || !obj->activeInHierarchy()) return;
    Ref<Component> ref(c);
    c->state().awakened = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    // Awake may have destroyed or disabled the component, deactivated the object, or already led
    // to OnEnable, so each case is checked again. ref comes first because c and obj are raw
    // pointers.
    if (ref && c->enabled() && !c->state().enableCalled && obj->activeInHierarchy()) CallOnEnable(c);
}

// Calls are made only when the state in the hierarchy really changes. Switching on a child under
// an inactive parent leaves it false before and after, so only the epoch moves.
void Engine::NotifyActiveChanged(SceneObject* obj, bool wasActiveInHierarchy) {
    ++hierarchyEpoch_;
    if (!obj->inScene()) return;
    bool now = obj->activeInHierarchy();
    if (now && !wasActiveInHierarchy) Activate(obj);
    if (!now && wasActiveInHierarchy) Deactivate(obj);
}

void Engine::NotifyEnabledChanged(Component* c) {
    ++hierarchyEpoch_;
    SceneObject* obj = c->gameObject();
    // A component that is not awake yet is left to Activate, which reads enabled() itself after
    // Awake.
    if (!obj || !obj->inScene() || !obj->activeInHierarchy() || !c->state().awakened) return;
    if (c->enabled() && !c->state().enableCalled) CallOnEnable(c);
    if (!c->enabled() && c->state().enableCalled) CallOnDisable(c);
}

void Engine::SortBySceneOrder(std::vector<Ref<Component>>& batch) {
    // Must come before the sort, since it refreshes the ranks and the stamp that the lambda
    // compares.
    RebuildLists();
    // Ranks are written by the rebuild; a component outside the lists goes last.
    auto rank = [&](const Ref<Component>& r) {
        const Component* c = r.get();
        return c && c->state().rankStamp == listsStamp_ ? c->state().sceneRank : all_.size();
    };
    // Being stable, the sort keeps the queue order among components of equal rank, such as those
    // outside the lists.
    std::stable_sort(batch.begin(), batch.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
}

void Engine::RunPendingStarts() {
    // Starts queued by a Start run in the same pass, so nothing created in
    // Start reaches its first update unstarted.
    for (int round = 0; round < 64 && !pendingStarts_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // Taking the queue over leaves pendingStarts_ empty, so CallOnEnable can append to it
        // while the batch is being walked.
        batch.swap(pendingStarts_);
        if (batch.size() > 1) SortBySceneOrder(batch);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            Component::State& st = c->state();
            // Cleared before the skip below, so a component disabled while waiting can be queued
            // again by its next OnEnable.
            st.startQueued = false;
            if (st.started || st.destroyed || !st.enableCalled) continue;
            st.started = true;
            masksDirty_ = true;  // the pass lists take started components only
            Guarded(c, "Start", [&] { c->Start(); });
        }
    }
}

// Only records the request; the destroy calls are made later by RunDestruction. A delayed request
// is not marked as pending until it falls due and comes through here again without a delay.
void Engine::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back(Timed{Ref<Object>(obj), Time::time() + delaySeconds});
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        if (so->destroyPending()) return;
        so->MarkDestroyPending();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        // Refuses only the transform its object currently uses, since the object relies on having
        // one.
        if (dynamic_cast<Transform*>(c) && c->gameObject() && c->gameObject()->transform() == c) {
            log::Error("Destroying the transform of '{}' is not allowed; destroy the object instead",
                       c->GetName());
            return;
        }
        // A second request for the same component is dropped here, as it is for objects above, so
        // each is queued once.
        if (c->state().destroyPending) return;
        c->state().destroyPending = true;
    }
    destroyQueue_.emplace_back(obj);
}

// Makes the destroy calls and frees the object before returning, without the queue, so the caller
// must not use obj afterwards unless the transform check refused it.
void Engine::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        DestroyObjectNow(so);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c) && c->gameObject() && c->gameObject()->transform() == c) {
            log::Error("Destroying the transform of '{}' is not allowed; destroy the object instead",
                       c->GetName());
            return;
        }
        DestroyComponentNow(c);
    } else {
        delete obj;  // NOLINT: plain objects made with new and handed to the engine
    }
}

void Engine::RunDestruction() {
    if (!timedDestroys_.empty()) {
        float now = Time::time();
        std::vector<Ref<Object>> due;
        // Entries whose object is already gone are dropped. A request made at 10.0 with a delay of
        // 0.5 stays while the time is 10.4 and is taken at 10.5.
        std::erase_if(timedDestroys_, [&](const Timed& t) {
            if (!t.obj) return true;
            if (t.due > now) return false;
            due.push_back(t.obj);
            return true;
        });
        // Without a delay, Destroy moves these into destroyQueue_, so the loop below destroys them
        // in this same call.
        for (auto& d : due)
            Destroy(d.get());
    }
    // Destruction calls may destroy more; those go in the same pass.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.get();
            // An earlier entry of the batch may have freed this one, as when a parent and its
            // child are both queued.
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                DestroyObjectNow(so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
    }
}

namespace {
// Lists a parent before its children, which sets the order of the disable and destroy calls.
void CollectSubtree(SceneObject* o, RefSnapshot<SceneObject>& out) {
    out.emplace_back(o);
    for (auto& ch : o->children())
        CollectSubtree(ch.get(), out);
}
}  // namespace

// Runs in two passes over the subtree, so that the OnDisable calls are made before the first
// OnDestroy. self guards the steps after callbacks, because any of them may destroy obj itself.
void Engine::DestroyObjectNow(SceneObject* obj) {
    ++hierarchyEpoch_;
    Ref<SceneObject> self(obj);
    obj->MarkDestroyPending();
    if (obj->inScene() && obj->activeInHierarchy()) {
        // Disable calls first, as when the object is deactivated.
        RefSnapshot<SceneObject> all;
        CollectSubtree(obj, all);
        for (auto& r : all) {
            SceneObject* o = r.get();
            if (!o) continue;
            for (size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (c->state().enableCalled) CallOnDisable(c);
            }
        }
        if (!self) return;
    }
    RefSnapshot<SceneObject> all;
    // Collected afresh, because the disable calls may have added, moved or destroyed children.
    CollectSubtree(obj, all);
    for (auto& r : all) {
        SceneObject* o = r.get();
        if (!o) continue;
        o->MarkDestroyPending();
        RefSnapshot<Component> comps;
        for (auto& c : o->components())
            comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || c->state().destroyed) continue;
            // Set before the call, so a nested destruction from OnDestroy skips this component.
            c->state().destroyed = true;
            // A component that never had its Awake gets no OnDestroy either.
            if (c->state().awakened) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
            if (coroutines_->count()) coroutines_->StopAll(c);
        }
    }
    if (!self) return;
    MarkStructureDirty();
    // The owner hands over its pointer, and resetting it frees the object after the last callback
    // has run.
    std::unique_ptr<SceneObject> owned = obj->DetachFromOwner();
    owned.reset();
}

namespace {
// Sets the same flags as the normal path but calls no component code, so the live lists can be
// walked without snapshots.
void MarkQuietSubtreeDestroyed(SceneObject* o, bool disable) {
    o->MarkDestroyPending();
    for (const auto& c : o->components()) {
        Component::State& st = c->state();
        if (disable) st.enableCalled = false;
        st.destroyed = true;
    }
    for (const auto& ch : o->children())
        MarkQuietSubtreeDestroyed(ch.get(), disable);
}
}  // namespace

void Engine::DestroyQuietNow(SceneObject* obj) {
    // What DestroyObjectNow leaves behind when every call it makes is an empty base body: the
    // subtree disabled (when it was active) and marked destroyed, then taken out and freed.
    MarkQuietSubtreeDestroyed(obj, obj->inScene() && obj->activeInHierarchy());
    // The epoch moves by as much as there: once for the destruction, once for the change of
    // structure, once for the detach.
    structureDirty_ = true;
    hierarchyEpoch_ += 2;
    std::unique_ptr<SceneObject> owned = obj->DetachFromOwner();
    owned.reset();
}

// Calls OnDisable, then OnDestroy, then stops the coroutines and takes the component off its
// object. ref is checked after each callback, since either one may already have completed the
// destruction.
void Engine::DestroyComponentNow(Component* c) {
    ++hierarchyEpoch_;
    Ref<Component> ref(c);
    SceneObject* obj = c->gameObject();
    if (c->state().enableCalled) CallOnDisable(c);
    if (!ref) return;
    // Already true when OnDestroy itself asks for immediate destruction; the call is then skipped
    // but the removal still happens.
    if (!c->state().destroyed) {
        c->state().destroyed = true;
        if (c->state().awakened) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (!ref) return;
    if (coroutines_->count()) coroutines_->StopAll(c);
    MarkStructureDirty();
    // Comes last because c must not be used once its object has let go of it.
    if (obj) obj->RemoveComponentNow(c);
}

}  // namespace engine
