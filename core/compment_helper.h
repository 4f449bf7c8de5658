#pragma once
// Getting, adding and removing components, and binding click callbacks to
// whatever kind of button an object carries.
#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

class CompmentHelper {
public:
    /// The object's T, or a new T added to it. Null without an object.
    template <class T>
    static T* GetOrAddCompment(engine::SceneObject* obj) {
        if (!obj) return nullptr;
        if (T* t = obj->GetComponent<T>()) return t;
        return obj->AddComponent<T>();
    }
    template <class T>
    static T* GetOrAddCompment(engine::Transform* trans) {
        return trans ? GetOrAddCompment<T>(trans->gameObject()) : nullptr;
    }
    template <class T>
    static T* GetAddCompment(engine::SceneObject* obj) {
        return GetOrAddCompment<T>(obj);
    }
    template <class T>
    static T* GetOrAddCompmentToObject(engine::SceneObject* obj) {
        return GetOrAddCompment<T>(obj);
    }
    /// The T of the child at `path` below `vTrans`; null when there is no such child or it has no T.
    template <class T>
    static T* SaveGetCompment(engine::Transform* vTrans, const std::string& path) {
        if (!vTrans) return nullptr;
        engine::Transform* child = vTrans->Find(path);
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    /// Destroys the object's T, if it has one.
    template <class T>
    static void RemoveCompmentToObject(engine::SceneObject* obj) {
        if (!obj) return;
        if (T* t = obj->GetComponent<T>()) engine::Engine::Get().Destroy(t);
    }

    /// The kinds of button a click callback can be bound to, in binding order.
    enum class ButtonKind : int { Standard = 0, Sprite = 1, Animated = 2, Count = 3 };
    /// Binds `call` to the button of its kind on the object and returns true,
    /// or returns false when the object has no button of that kind.
    using ButtonBinder = std::function<bool(engine::SceneObject& obj, const std::function<void()>& call)>;
    /// Installs the binder of one kind; null removes it. The standard button
    /// (`engine::Button::onClick`) and the animated button
    /// (`engine::AnimatedButton::onClick`) are bound out of the box; the sprite
    /// button belongs to the UI kit, which installs its binder here.
    static void SetButtonBinder(ButtonKind kind, ButtonBinder binder);
    /// The binder a kind has out of the box (null for the sprite button).
    static ButtonBinder DefaultButtonBinder(ButtonKind kind);
    /// Puts every kind back to its out-of-the-box binder.
    static void RestoreDefaultButtonBinders();

    /// Binds `call` to the first kind of button found on the object: the
    /// standard button, then the sprite button, then the animated button.
    /// No object, no button or no callback: nothing.
    static void SetButtonCall(engine::Transform* ButtonObject, const std::function<void()>& call);
    /// With a non-empty path binds to the child at that path (nothing if none), else to `rootTrans`.
    static void SetButtonCall(engine::Transform* rootTrans, const std::string& ButtonPath,
                              const std::function<void()>& call);

    /// Starts a scene switch on `obj` towards `EnterSceneName`, unless the
    /// object already carries one (a switch under way keeps its scene name).
    /// No object: nothing. The application installs the switch component.
    static void ScenceChange(engine::SceneObject* obj, const std::string& EnterSceneName);
    /// Adds the switch component to the object and starts it (called only when it has none).
    using SceneChangeStarter = std::function<void(engine::SceneObject& obj, const std::string& sceneName)>;
    static void SetSceneChangeStarter(SceneChangeStarter starter);

    /// Removes the object's automatic movers, where present, in this order:
    /// `AutoMove`, `AutoRotation`, `AutoLockDistance` (found by their registered
    /// names, so this layer does not depend on the movement kit). No transform: nothing.
    static void RemoveAllAutoMove(engine::Transform* t);
    /// Local position (0, 0, 0). No transform: nothing.
    static void SetZeroPos(engine::Transform* t);
    /// Leaves `t` without children at once. In play a child is detached first
    /// and destroyed at the end of the frame; outside play it is destroyed now.
    static void RemoveAllChildren(engine::Transform* t);

private:
    static SceneChangeStarter& Starter();
    static std::array<ButtonBinder, static_cast<size_t>(ButtonKind::Count)>& Binders();
};
