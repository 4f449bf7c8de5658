#pragma once
// The one guard around every call into user code (lifecycle calls, contact
// calls, render-image hooks, state hooks, animation events, bindings, tween
// callbacks, coroutines, frame hooks). A throw is caught, logged with the
// call, the component's type and its object's path, and the caller goes on
// with the next callback: one failing component never stops another.
#include <exception>
#include <string_view>

namespace engine {

class Object;
class SceneObject;

/// Logs a failed callback: "<call> of <Type> on '<path>' failed: <what>". `who` is the object whose code
/// ran (a component, an object, or null for free callbacks); `at` the scene object it ran for, when `who`
/// has none of its own (a state hook runs for its animator's object). The same failure (call, type, path
/// and text) is logged at most once a second of frame time; the repeats are counted in the next line.
void ReportCallbackFailure(const Object* who, const SceneObject* at, std::string_view call,
                           std::string_view what);

/// Forgets the failures logged so far (a new engine starts its frame clock again).
void ResetCallbackFailures();

/// Runs `f`, containing whatever it throws. Returns false when it threw.
template <class F>
bool Guarded(const Object* who, const SceneObject* at, std::string_view call, F&& f) {
    try {
        static_cast<F&&>(f)();
        return true;
    } catch (const std::exception& e) {
        ReportCallbackFailure(who, at, call, e.what());
    } catch (...) {
        ReportCallbackFailure(who, at, call, "unknown exception");
    }
    return false;
}

template <class F>
bool Guarded(const Object* who, std::string_view call, F&& f) {
    return Guarded(who, nullptr, call, static_cast<F&&>(f));
}

}  // namespace engine
