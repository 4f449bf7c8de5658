#pragma once
// A holder of one callback that takes exactly one parameter, optionally with
// the value to pass bound in the holder. The callback handle of the event bus
// keeps one of these for its one-parameter kind, and the main-thread dispatch
// queue uses one alone to carry a string callback with its string.
#include <cstdint>
#include <string>

#include "core/named_action.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

/// (float `par`, float `anyfloat`); the holder always passes 0 as `anyfloat`.
using ActionFloatPar = NamedAction<struct ActionFloatParTag, float, float>;
/// (integer `par`).
using ActionIntPar = NamedAction<struct ActionIntParTag, int32_t>;
/// (string `par`).
using ActionStringPar = NamedAction<struct ActionStringParTag, const std::string&>;
/// (scene object `par`).
using ActionObjectPar = NamedAction<struct ActionObjectParTag, engine::Ref<engine::SceneObject>>;

/// Callbacks run with a value stored in the holder.
using BoundStringAction = NamedAction<struct BoundStringActionTag, const std::string&>;
using BoundIntAction = NamedAction<struct BoundIntActionTag, int32_t>;
using BoundFloatAction = NamedAction<struct BoundFloatActionTag, float>;
using BoundObjectAction = NamedAction<struct BoundObjectActionTag, engine::Ref<engine::SceneObject>>;

class ActionWithOnePar {
public:
    ActionWithOnePar() = default;
    /// Kind 1: runs `action(par)` when invoked without arguments.
    ActionWithOnePar(BoundStringAction action, std::string par);
    /// Kind 2.
    ActionWithOnePar(BoundIntAction action, int32_t par);
    /// Kind 3.
    ActionWithOnePar(BoundFloatAction action, float par);
    /// Kind 4; `anyfloat` is not stored.
    ActionWithOnePar(ActionFloatPar action, float anyfloat);
    /// Kind 5.
    explicit ActionWithOnePar(ActionIntPar action);
    /// Kind 6.
    explicit ActionWithOnePar(ActionStringPar action);
    /// Kind 7.
    explicit ActionWithOnePar(ActionObjectPar action);

    std::string message;
    int32_t parInt = 0;
    float parFloat = 0.0f;
    /// Value for `actionObject`; no constructor sets it.
    engine::Ref<engine::SceneObject> parObj;
    BoundStringAction actionString;
    BoundIntAction actionInt;
    BoundFloatAction actionFloat;
    /// Run by the no-argument form of kind 7 with `parObj`; no constructor sets it.
    BoundObjectAction actionObject;
    ActionFloatPar actionF;
    ActionIntPar actionI;
    ActionStringPar actionS;
    ActionObjectPar actionO;
    int Type = 0;

    /// Kinds 1-3 and 7 run with their bound value; 4-6 do nothing.
    void Invoke() const;
    /// Only kind 4: `actionF(par, 0)`.
    void InvokeF(float par) const;
    /// Only kind 5.
    void InvokeI(int32_t par) const;
    /// Only kind 6.
    void InvokeS(const std::string& par) const;
    /// Only kind 7.
    void InvokeOBJ(engine::Ref<engine::SceneObject> par) const;
};
