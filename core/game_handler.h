#pragma once
// The callback handle: one stored callback of one of five shapes, with
// optional bound leading parameters, run later by the event bus, the AI
// kit's per-object messages, movers, fighters and step sequences.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/action_with_one_par.h"
#include "core/named_action.h"
#include "engine/core/object.h"

class GameHandler {
public:
    using StringList = std::vector<std::string>;
    using IntList = std::vector<int32_t>;
    using FloatList = std::vector<float>;
    /// List callbacks get the object the sender named (or none) and a list
    /// they may keep or change.
    using ActionStringList =
        NamedAction<struct ActionStringListTag, engine::Ref<engine::Object>, std::shared_ptr<StringList>>;
    using ActionIntList =
        NamedAction<struct ActionIntListTag, engine::Ref<engine::Object>, std::shared_ptr<IntList>>;
    using ActionFloatList =
        NamedAction<struct ActionFloatListTag, engine::Ref<engine::Object>, std::shared_ptr<FloatList>>;

    enum Kind : int { kStringList = 1, kIntList = 2, kFloatList = 3, kOnePar = 4, kPlain = 5 };

    GameHandler() = default;
    /// Kind 4 over a new kind-4 holder; `anyfloat` is not stored.
    GameHandler(float anyfloat, ActionFloatPar actionf);
    explicit GameHandler(ActionIntPar actionI);
    explicit GameHandler(ActionStringPar actionS);
    /// Kind 4 over the given holder itself (shared, not copied).
    explicit GameHandler(std::shared_ptr<ActionWithOnePar> vaction);
    explicit GameHandler(ActionObjectPar vaction);
    /// Kind 5: the plain callback. The bus wraps every plain subscription so.
    explicit GameHandler(std::function<void()> vaction);
    /// Kinds 1-3. The bound list is the caller's own list, held by reference:
    /// later changes by the caller are seen by the handle.
    GameHandler(ActionStringList vaction, std::shared_ptr<StringList> parList);
    GameHandler(ActionIntList vaction, std::shared_ptr<IntList> parList);
    GameHandler(ActionFloatList vaction, std::shared_ptr<FloatList> parList);

    GameHandler(const GameHandler&) = delete;
    GameHandler& operator=(const GameHandler&) = delete;

    /// Event the handle is subscribed under; read only by `clear`.
    std::string eventName;
    std::shared_ptr<StringList> message;
    std::shared_ptr<IntList> parInt;
    std::shared_ptr<FloatList> parFloat;
    ActionStringList actionString;
    ActionIntList actionInt;
    ActionFloatList actionFloat;
    std::shared_ptr<ActionWithOnePar> actionOnePar;
    std::function<void()> action;
    int Type = 0;
    /// When set, the handle runs only while this object lives: a subscriber
    /// inside a level template is never called after the level is destroyed.
    engine::Ref<engine::Object> owner;

    /// True when an owner was given and has been destroyed.
    [[nodiscard]] bool IsOwnerGone() const { return owner.id().valid() && !owner; }

    /// The no-argument form; list kinds get their bound list itself.
    void Invoke() const {
        // The plain kind is what the event bus holds; it runs without a call
        // into the other kinds' dispatch.
        if (Type != kPlain) return InvokeOther();
        if (IsOwnerGone() || dropPending_) return;
        Running running(*this);
        if (action) action();
    }
    /// Typed forms: a list handle of the matching type gets a fresh list of
    /// its bound parameters followed by `para`; a one-parameter handle gets
    /// `para`'s first element; any other handle runs in its no-argument form.
    void Invoke(engine::Ref<engine::Object> vparObj, const IntList& para) const;
    void Invoke(engine::Ref<engine::Object> vparObj, const FloatList& para) const;
    void Invoke(engine::Ref<engine::Object> vparObj, const StringList& para) const;

    /// Takes the handle off its event (when `eventName` is set), empties and
    /// drops the bound lists and drops every callback.
    void clear();

    /// How `clear` takes a handle off the event it is subscribed under. The
    /// handle sits below the bus that holds it, so the bus installs this when
    /// it is created; before that no handle can be subscribed and there is
    /// nothing to take off. Main thread only, like the bus.
    using Unsubscriber = void (*)(std::string_view eventKey, const GameHandler& handle);
    static void SetUnsubscriber(Unsubscriber fn);

private:
    struct Running {
        explicit Running(const GameHandler& h) : self(const_cast<GameHandler&>(h)) { ++self.running_; }
        ~Running() {
            if (--self.running_ == 0 && self.dropPending_) self.DropCallbacks();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        GameHandler& self;
    };
    void InvokeOther() const;
    void DropCallbacks();
    /// Depth of Invoke calls under way; a callback that clears its own handle
    /// must not destroy itself while it runs, so the drop waits for the end.
    mutable int running_ = 0;
    bool dropPending_ = false;
};
