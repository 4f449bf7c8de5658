/*
 * Runs a stored callback with a single value, which is either bound at construction or handed over
 * at the call. The chosen constructor overload sets Type, and the invoking methods check Type
 * first and then that the callback is set, so a call of the wrong kind, or on a default-built
 * holder with Type 0, does nothing.
 */
#include "core/action_with_one_par.h"

#include <utility>

ActionWithOnePar::ActionWithOnePar(BoundStringAction action, std::string par)
    : message(std::move(par)), actionString(std::move(action)), Type(1) {}

ActionWithOnePar::ActionWithOnePar(BoundIntAction action, int32_t par)
    : parInt(par), actionInt(std::move(action)), Type(2) {}

ActionWithOnePar::ActionWithOnePar(BoundFloatAction action, float par)
    : parFloat(par), actionFloat(std::move(action)), Type(3) {}

ActionWithOnePar::ActionWithOnePar(ActionFloatPar action, float /*anyfloat*/)
    : actionF(std::move(action)), Type(4) {}

ActionWithOnePar::ActionWithOnePar(ActionIntPar action) : actionI(std::move(action)), Type(5) {}

ActionWithOnePar::ActionWithOnePar(ActionStringPar action) : actionS(std::move(action)), Type(6) {}

ActionWithOnePar::ActionWithOnePar(ActionObjectPar action) : actionO(std::move(action)), Type(7) {}

void ActionWithOnePar::Invoke() const {
    switch (Type) {
        case 1:
            if (actionString) actionString(message);
            break;
        case 2:
            if (actionInt) actionInt(parInt);
            break;
        case 3:
            if (actionFloat) actionFloat(parFloat);
            break;
        // Kind 7 has two separate callbacks: this one gets the stored parObj, while InvokeOBJ runs
        // actionO with the caller's object.
        case 7:
            if (actionObject) actionObject(parObj);
            break;
        default:
            break;
    }
}

void ActionWithOnePar::InvokeF(float par) const {
    // InvokeF(2.5) becomes actionF(2.5, 0).
    if (Type == 4 && actionF) actionF(par, 0.0f);
}

void ActionWithOnePar::InvokeI(int32_t par) const {
    if (Type == 5 && actionI) actionI(par);
}

void ActionWithOnePar::InvokeS(const std::string& par) const {
    if (Type == 6 && actionS) actionS(par);
}

void ActionWithOnePar::InvokeOBJ(engine::Ref<engine::SceneObject> par) const {
    if (Type == 7 && actionO) actionO(par);
}
