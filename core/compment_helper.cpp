/*
 * Binds click callbacks to buttons, starts scene changes, and strips movers or children from
 * objects. Button binding goes through a shared table with one binder per button kind, tried in
 * enum order until one reports success. Scene changes go through one shared starter function that
 * has to be installed before the first change is asked for. Both are process-wide state, so
 * replacing either affects later callers everywhere.
 */
#include "core/compment_helper.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/widgets.h"

namespace {

using Binder = CompmentHelper::ButtonBinder;
using BinderArray = std::array<Binder, static_cast<size_t>(CompmentHelper::ButtonKind::Count)>;

// Both engine buttons raise a plain click event; a bound callback becomes one
// more runtime listener of it.
template <class B>
Binder ClickEventBinder() {
    // Returning false lets SetButtonCall try the next kind. Listeners add up, so binding the same
    // callback twice runs it twice per click.
    return [](engine::SceneObject& obj, const std::function<void()>& call) {
        B* button = obj.GetComponent<B>();
        if (!button) return false;
        button->onClick.AddListener(call);
        return true;
    };
}

BinderArray Defaults() {
    // The braces leave every slot null, and the sprite slot stays that way until SetButtonBinder
    // fills it.
    BinderArray binders{};
    binders[static_cast<size_t>(CompmentHelper::ButtonKind::Standard)] = ClickEventBinder<engine::Button>();
    binders[static_cast<size_t>(CompmentHelper::ButtonKind::Animated)] =
        ClickEventBinder<engine::AnimatedButton>();
    return binders;
}

}  // namespace

BinderArray& CompmentHelper::Binders() {
    // Built on first use, so a binder can be installed even during static initialisation.
    static BinderArray binders = Defaults();
    return binders;
}

void CompmentHelper::SetButtonBinder(ButtonKind kind, ButtonBinder binder) {
    // Count is 3, one past the last valid index of the three-slot table.
    if (kind == ButtonKind::Count) return;
    Binders()[static_cast<size_t>(kind)] = std::move(binder);
}

CompmentHelper::ButtonBinder CompmentHelper::DefaultButtonBinder(ButtonKind kind) {
    if (kind == ButtonKind::Count) return nullptr;
    return Defaults()[static_cast<size_t>(kind)];
}

void CompmentHelper::RestoreDefaultButtonBinders() {
    Binders() = Defaults();
}

void CompmentHelper::SetButtonCall(engine::Transform* ButtonObject, const std::function<void()>& call) {
    // An empty callback would only fail later, inside the click.
    if (!ButtonObject || !call) return;
    engine::SceneObject& obj = *ButtonObject->gameObject();
    // Null slots are skipped, and the first binder that returns true ends the search, so an object
    // with both a standard and an animated button gets the callback on the standard one only.
    for (const ButtonBinder& bind : Binders())
        if (bind && bind(obj, call)) return;
}

void CompmentHelper::SetButtonCall(engine::Transform* rootTrans, const std::string& ButtonPath,
                                   const std::function<void()>& call) {
    if (!rootTrans) return;
    if (ButtonPath.empty()) {
        SetButtonCall(rootTrans, call);
        return;
    }
    if (engine::Transform* child = rootTrans->Find(ButtonPath)) SetButtonCall(child, call);
}

CompmentHelper::SceneChangeStarter& CompmentHelper::Starter() {
    static SceneChangeStarter starter;
    return starter;
}

void CompmentHelper::SetSceneChangeStarter(SceneChangeStarter starter) {
    Starter() = std::move(starter);
}

void CompmentHelper::ScenceChange(engine::SceneObject* obj, const std::string& EnterSceneName) {
    if (!obj) return;
    // Starts out empty; calling an empty std::function would throw, so the missing starter is
    // logged instead.
    if (!Starter()) {
        engine::log::Error("ScenceChange: no scene switch installed; '{}' is not loaded", EnterSceneName);
        return;
    }
    Starter()(*obj, EnterSceneName);
}

void CompmentHelper::RemoveAllAutoMove(engine::Transform* t) {
    if (!t) return;
    engine::SceneObject* obj = t->gameObject();
    // Takes at most one component per name, the one the lookup returns.
    for (const char* name : {"AutoMove", "AutoRotation", "AutoLockDistance"})
        if (engine::Component* c = obj->GetComponentByName(name)) engine::Engine::Get().Destroy(c);
}

void CompmentHelper::SetZeroPos(engine::Transform* t) {
    if (t) t->SetLocalPosition(engine::Vector3(0, 0, 0));
}

void CompmentHelper::RemoveAllChildren(engine::Transform* t) {
    if (!t) return;
    engine::Engine& engine = engine::Engine::Get();
    while (t->childCount() > 0) {
        // Each pass must lower the count, for example from 3 to 2; the check below compares
        // against this value, since a child that stays would otherwise keep the loop running
        // forever.
        const int before = t->childCount();
        engine::Transform* child = t->GetChild(0);
        if (engine::Application::isPlaying()) {
            // A destroyed object goes only at the end of the frame: detach it
            // now so the parent is empty at once and the loop moves on.
            child->SetParent(nullptr);
            engine.Destroy(child->gameObject());
        } else {
            // Takes effect at once, so the count drops without detaching first.
            engine.DestroyImmediate(child->gameObject());
        }
        if (t->childCount() >= before) {
            engine::log::Error("RemoveAllChildren: a child of '{}' could not be removed", t->gameObject()->name);
            return;
        }
    }
}
