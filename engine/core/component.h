#pragma once
// Components and their lifecycle calls. The engine calls them; a component
// never calls its own lifecycle methods.
#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/object_pool.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Collider2D;
class Collision;
class RenderTexture;
class Coroutine;
struct CoroutineHandle;
class TypeInfo;

class Component : public Object {
public:
    ENGINE_POOLED_STORAGE
    Component() = default;
    /// Copies the fields of a component, never its identity or lifecycle state.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    [[nodiscard]] SceneObject* gameObject() const noexcept { return gameObject_; }
    [[nodiscard]] inline Transform* transform() const noexcept;
    /// The name of the scene object.
    [[nodiscard]] std::string GetName() const override;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(const std::string& t) const;

    /// Enabled components receive calls while their object is active.
    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    [[nodiscard]] inline bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Starts a coroutine owned by this component; its first step runs now.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    /// Calls the registered method of that name on every component of this object.
    void SendMessage(const std::string& method, const std::any& arg = {}) const;

    // Lifecycle calls, in the order of the frame. Each default body notes that
    // the type does not override it so that the engine stops calling it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { skipMask_ |= kFixedUpdate; }
    virtual void Update() { skipMask_ |= kUpdate; }
    virtual void LateUpdate() { skipMask_ |= kLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(Collision* /*collision*/) {}
    virtual void OnCollisionStay(Collision* /*collision*/) {}
    virtual void OnCollisionExit(Collision* /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    /// Post-processes a camera's image. Types that keep this base version are
    /// told apart after their first call (see BaseRenderImageCalls) so that
    /// a camera whose components never draw renders straight to its target.
    virtual void OnRenderImage(RenderTexture* src, RenderTexture* dst);
    /// Counts the calls of the base OnRenderImage (for the frame render).
    static unsigned long long BaseRenderImageCalls();
    virtual void OnPostRender() {}
    /// Each frame while the debug overlay is on (after LateUpdate): draw with `Gizmos`.
    virtual void OnDrawGizmos() {}
    virtual void OnApplicationQuit() {}

    /// Registered type of this component (null for unregistered types).
    [[nodiscard]] const TypeInfo* GetTypeInfo() const;

    // Lifecycle state, read and written by the engine.
    enum SkipBits : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    struct State {
        /// Position in the engine's scene-order list, valid while `rankStamp` matches the engine's
        /// (0 never does). Both are 32 bits so that the whole state fits in 16 bytes.
        uint32_t rankStamp = 0;
        uint32_t sceneRank = 0;
        bool awakened = false;
        bool enableCalled = false;  ///< OnEnable ran and OnDisable has not yet
        bool started = false;
        bool startQueued = false;
        bool destroyPending = false;
        bool destroyed = false;
    };
    State& state() { return state_; }
    [[nodiscard]] const State& state() const { return state_; }
    [[nodiscard]] uint8_t skipMask() const { return skipMask_; }
    /// True when the type declares neither OnDisable nor OnDestroy (see QuietTeardown): an unload
    /// then owes it no call, only its flags. Set by whoever makes the component, before it is added.
    [[nodiscard]] bool quietTeardown() const noexcept { return quietTeardown_; }
    void SetQuietTeardown(bool quiet) noexcept { quietTeardown_ = quiet; }

    // Laid out so that a component base takes 48 bytes, and a small component
    // one cache line of the pool.
private:
    friend class SceneObject;
    SceneObject* gameObject_ = nullptr;
    State state_;

protected:
    bool enabled_ = true;

private:
    uint8_t skipMask_ = 0;
    bool quietTeardown_ = false;  ///< unknown types count as having both calls
};

/// Whether T, or a class between it and Component, declares neither OnDisable nor OnDestroy.
/// `&T::OnDisable` names the class that declares the function, so this is exact at compile
/// time; an overloaded or hidden declaration makes the test fail and counts as a declaration.
template <class T>
consteval bool QuietTeardown() {
    if constexpr (requires { &T::OnDisable; &T::OnDestroy; }) {
        return std::is_same_v<decltype(&T::OnDisable), void (Component::*)()> &&
               std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>;
    } else {
        return false;
    }
}

/// Base of components that scripts and scenes switch on and off.
class Behaviour : public Component {};

}  // namespace engine

#include "engine/core/scene_object.h"
