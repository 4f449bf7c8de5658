/*
 * Runs a stored callback by the handle's kind and takes the handle apart again. Every call path
 * first returns if the owner is gone or a drop is pending, then holds a Running guard while the
 * callback executes. Clearing consults the depth kept by that guard: an idle handle loses its
 * callbacks at once, a running one when its outermost call ends.
 */
#include "core/game_handler.h"

#include <utility>

namespace {

// Null until the bus installs its function; clear then skips the unsubscribe step.
GameHandler::Unsubscriber unsubscriber = nullptr;

}  // namespace

void GameHandler::SetUnsubscriber(Unsubscriber fn) {
    unsubscriber = fn;
}

// The float only selects this overload: the holder is given 0.0f whatever the caller passes.
GameHandler::GameHandler(float /*anyfloat*/, ActionFloatPar actionf)
    : actionOnePar(std::make_shared<ActionWithOnePar>(std::move(actionf), 0.0f)), Type(kOnePar) {}

GameHandler::GameHandler(ActionIntPar actionI)
    : actionOnePar(std::make_shared<ActionWithOnePar>(std::move(actionI))), Type(kOnePar) {}

GameHandler::GameHandler(ActionStringPar actionS)
    : actionOnePar(std::make_shared<ActionWithOnePar>(std::move(actionS))), Type(kOnePar) {}

GameHandler::GameHandler(std::shared_ptr<ActionWithOnePar> vaction)
    : actionOnePar(std::move(vaction)), Type(kOnePar) {}

GameHandler::GameHandler(ActionObjectPar vaction)
    : actionOnePar(std::make_shared<ActionWithOnePar>(std::move(vaction))), Type(kOnePar) {}

GameHandler::GameHandler(std::function<void()> vaction) : action(std::move(vaction)), Type(kPlain) {}

GameHandler::GameHandler(ActionStringList vaction, std::shared_ptr<StringList> parList)
    : message(std::move(parList)), actionString(std::move(vaction)), Type(kStringList) {}

GameHandler::GameHandler(ActionIntList vaction, std::shared_ptr<IntList> parList)
    : parInt(std::move(parList)), actionInt(std::move(vaction)), Type(kIntList) {}

GameHandler::GameHandler(ActionFloatList vaction, std::shared_ptr<FloatList> parList)
    : parFloat(std::move(parList)), actionFloat(std::move(vaction)), Type(kFloatList) {}

// List kinds receive a null object and the bound list itself, so what a callback changes in it is
// still there on the next call. A default-built handle has Type 0 and does nothing.
void GameHandler::InvokeOther() const {
    if (IsOwnerGone() || dropPending_) return;
    Running running(*this);
    switch (Type) {
        case kStringList:
            if (actionString) actionString(nullptr, message);
            break;
        case kIntList:
            if (actionInt) actionInt(nullptr, parInt);
            break;
        case kFloatList:
            if (actionFloat) actionFloat(nullptr, parFloat);
            break;
        case kOnePar:
            if (actionOnePar) actionOnePar->Invoke();
            break;
        case kPlain:
            if (action) action();
            break;
        default:
            break;
    }
}

namespace {

// A fresh list for one call: bound parameters first, then the sent ones, so
// the callback may keep or change it without touching either source.
template <class T>
std::shared_ptr<std::vector<T>> Joined(const std::shared_ptr<std::vector<T>>& bound,
                                       const std::vector<T>& para) {
    // Bound {1, 2} with sent {7} gives {1, 2, 7}; a null bound list gives a copy of the sent one.
    auto out = std::make_shared<std::vector<T>>();
    out->reserve((bound ? bound->size() : 0) + para.size());
    if (bound) out->insert(out->end(), bound->begin(), bound->end());
    out->insert(out->end(), para.begin(), para.end());
    return out;
}

}  // namespace

void GameHandler::Invoke(engine::Ref<engine::Object> vparObj, const IntList& para) const {
    if (IsOwnerGone() || dropPending_) return;
    Running running(*this);
    if (Type == kIntList) {
        if (actionInt) actionInt(vparObj, Joined(parInt, para));
    } else if (Type == kOnePar) {
        // With no value sent, a one-parameter handle does nothing at all; it doesn't fall back to
        // its no-argument form.
        if (actionOnePar && !para.empty()) actionOnePar->InvokeI(para.front());
    } else {
        // A list handle of another type lands here too: it gets its own bound list and a null
        // object, and the sent values are lost. The nested guard takes the depth from 1 to 2, so a
        // clear inside the callback waits for this outer call.
        Invoke();
    }
}

void GameHandler::Invoke(engine::Ref<engine::Object> vparObj, const FloatList& para) const {
    if (IsOwnerGone() || dropPending_) return;
    Running running(*this);
    if (Type == kFloatList) {
        if (actionFloat) actionFloat(vparObj, Joined(parFloat, para));
    } else if (Type == kOnePar) {
        if (actionOnePar && !para.empty()) actionOnePar->InvokeF(para.front());
    } else {
        Invoke();
    }
}

void GameHandler::Invoke(engine::Ref<engine::Object> vparObj, const StringList& para) const {
    if (IsOwnerGone() || dropPending_) return;
    Running running(*this);
    if (Type == kStringList) {
        if (actionString) actionString(vparObj, Joined(message, para));
    } else if (Type == kOnePar) {
        if (actionOnePar && !para.empty()) actionOnePar->InvokeS(para.front());
    } else {
        Invoke();
    }
}

void GameHandler::clear() {
    if (!eventName.empty() && unsubscriber) unsubscriber(eventName, *this);
    // Emptied before release because the list is shared: the caller that bound it, or a
    // no-argument callback still holding it, sees it become empty. Joined lists are separate and
    // keep their contents.
    if (message) message->clear();
    if (parInt) parInt->clear();
    if (parFloat) parFloat->clear();
    message.reset();
    parInt.reset();
    parFloat.reset();
    if (running_ > 0) {
        // Destroying a std::function while it executes would free its captures under it; the last
        // Running guard does the drop instead.
        dropPending_ = true;
    } else {
        DropCallbacks();
    }
}

void GameHandler::DropCallbacks() {
    // Lifting the flag lets the handle run again if given a new callback. Type is kept, so until
    // then a call finds an empty callback and does nothing.
    dropPending_ = false;
    action = nullptr;
    actionString.reset();
    actionInt.reset();
    actionFloat.reset();
    actionOnePar.reset();
}
