#pragma once
// The game event bus: one process-wide dispatcher from event names to
// ordered lists of callback handles. Delivery is synchronous, depth-first and
// in subscription order, on the sender's thread (the main thread only).
// It lives in core/ so that toolkit components below the game (obstacle
// gadgets, the AI kit) may subscribe to game events without depending on it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/game_event_key.h"
#include "core/game_handler.h"
#include "engine/core/object.h"

/// Thrown to the sender when a callback added or removed a handle of the very
/// event being delivered; delivery stopped after that callback.
class EventCollectionModified : public std::runtime_error {
public:
    explicit EventCollectionModified(std::string eventKey)
        : std::runtime_error("collection was modified"), eventKey_(std::move(eventKey)) {}
    [[nodiscard]] const std::string& eventKey() const { return eventKey_; }

private:
    std::string eventKey_;
};

class EventDispacher {
public:
    /// The dispatcher, created on first use and never destroyed.
    static EventDispacher& GetInstance();

    /// Wraps the callback in a new plain handle and adds it.
    void addListener(std::string_view eventKey, std::function<void()> vaction);
    /// As above, for a subscriber that may be destroyed before the bus: the
    /// handle runs only while `owner` lives, and is dropped from the list by
    /// the next subscription under the same name once the owner is gone.
    void addListener(std::string_view eventKey, engine::Ref<engine::Object> owner,
                     std::function<void()> vaction);
    /// Appends the handle; an empty name is ignored. Duplicates are kept.
    void addListener(std::string_view eventKey, std::shared_ptr<GameHandler> handle);
    /// The same three, by an interned name.
    void addListener(const GameEventKey& eventKey, std::function<void()> vaction);
    void addListener(const GameEventKey& eventKey, engine::Ref<engine::Object> owner,
                     std::function<void()> vaction);
    void addListener(const GameEventKey& eventKey, std::shared_ptr<GameHandler> handle);
    /// Removes every occurrence of that very handle (identity) from the name's list.
    void removeListener(std::string_view eventKey, const GameHandler& handle);
    void removeListener(std::string_view eventKey, const std::shared_ptr<GameHandler>& handle) {
        if (handle) removeListener(eventKey, *handle);
    }

    /// Runs every handle of the name in its no-argument form. An empty name
    /// or a name nobody listens to does nothing (one lookup, no allocation).
    void send(std::string_view eventKey);
    /// The same by an interned name: no hashing, no comparing of text.
    void send(const GameEventKey& eventKey);
    static void sendEvent(std::string_view eventKey) { GetInstance().send(eventKey); }
    static void sendEvent(const GameEventKey& eventKey) { GetInstance().send(eventKey); }

    /// The slot of a name, made on first use (what a GameEventKey holds); the
    /// key keeps the returned view of the bus's own copy of the name.
    static uint32_t Intern(std::string_view eventKey, std::string_view* storedName);
    void sendWithStringPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                           const GameHandler::StringList& para);
    void sendWithIntPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                        const GameHandler::IntList& para);
    void sendWithFloatPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                          const GameHandler::FloatList& para);

    /// Handles listed under the name (0 when it has no list).
    [[nodiscard]] size_t ListenerCount(std::string_view eventKey) const;
    /// True while some event is being delivered (a callback is running).
    [[nodiscard]] bool IsDelivering() const { return deliveryDepth_ > 0; }
    /// Whether a list exists for the name (lists are never removed).
    [[nodiscard]] bool HasList(std::string_view eventKey) const;

    /// One watcher of every send, called with the name before its delivery
    /// (also for names nobody listens to). For tracing from outside the game;
    /// an empty function removes it. It must not send or subscribe.
    void SetSendObserver(std::function<void(std::string_view)> observer) {
        sendObserver_ = std::move(observer);
    }

private:
    EventDispacher() = default;

    struct Listeners {
        std::vector<std::shared_ptr<GameHandler>> handles;
        /// Bumped on every change, so a delivery can tell its list was touched.
        uint64_t version = 0;
        /// A handle was added once under the name (the list then exists for good).
        bool listed = false;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    struct DeliveryScope;

    /// The name's list, or null when nobody ever subscribed to it.
    Listeners* Find(std::string_view eventKey) const;
    Listeners* Find(const GameEventKey& eventKey) const {
        Listeners* l = eventKey.slot() < lists_.size() ? lists_[eventKey.slot()].get() : nullptr;
        return l && l->listed ? l : nullptr;
    }
    Listeners& ListAt(uint32_t slot);
    void Add(Listeners& list, std::shared_ptr<GameHandler> handle);
    template <class F>
    void Deliver(std::string_view eventKey, Listeners* list, F&& invoke);
    /// Removes the handles `pred` picks, keeping the order of the rest; true when any went.
    template <class Pred>
    bool Drop(Listeners& list, Pred&& pred);

    /// Every name ever used, to its slot; the lists by slot. Slots never move,
    /// so a key made once stays good for the process.
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> eventHandleMap;
    std::vector<std::unique_ptr<Listeners>> lists_;
    int deliveryDepth_ = 0;
    std::function<void(std::string_view)> sendObserver_;
    /// Handles removed during a delivery, alive until the outermost delivery ends.
    std::vector<std::shared_ptr<GameHandler>> retired_;
};

/// The static facade that game code uses.
class GameEvent {
public:
    /// Subscribes a plain callback for the life of the process (nothing can remove it).
    static void addListener(std::string_view key, std::function<void()> act) {
        EventDispacher::GetInstance().addListener(key, std::move(act));
    }
    /// Subscribes a callback that stops with `owner` (a component or scene object).
    static void addListener(std::string_view key, engine::Ref<engine::Object> owner,
                            std::function<void()> act) {
        EventDispacher::GetInstance().addListener(key, owner, std::move(act));
    }
    static void send(std::string_view key) { EventDispacher::GetInstance().send(key); }
    static void addListener(const GameEventKey& key, std::function<void()> act) {
        EventDispacher::GetInstance().addListener(key, std::move(act));
    }
    static void addListener(const GameEventKey& key, engine::Ref<engine::Object> owner,
                            std::function<void()> act) {
        EventDispacher::GetInstance().addListener(key, owner, std::move(act));
    }
    static void send(const GameEventKey& key) { EventDispacher::GetInstance().send(key); }
};
