#include "core/event_dispacher.h"

#include <algorithm>
#include <utility>

EventDispacher& EventDispacher::GetInstance() {
    // Deliberately never destroyed: it must outlive every scene object and
    // every static that might still send or unsubscribe at exit.
    static EventDispacher* instance = [] {
        // Handles clear themselves off this bus (they live a layer below it).
        GameHandler::SetUnsubscriber([](std::string_view eventKey, const GameHandler& handle) {
            GetInstance().removeListener(eventKey, handle);
        });
        return new EventDispacher();  // NOLINT
    }();
    return *instance;
}

GameEventKey::GameEventKey(std::string_view name) : slot_(EventDispacher::Intern(name, &name_)) {}

uint32_t EventDispacher::Intern(std::string_view eventKey, std::string_view* storedName) {
    EventDispacher& bus = GetInstance();
    auto it = bus.eventHandleMap.find(eventKey);
    if (it == bus.eventHandleMap.end()) {
        const auto slot = static_cast<uint32_t>(bus.lists_.size());
        bus.lists_.push_back(std::make_unique<Listeners>());
        it = bus.eventHandleMap.emplace(std::string(eventKey), slot).first;
    }
    if (storedName) *storedName = it->first;  // map nodes never move
    return it->second;
}

EventDispacher::Listeners* EventDispacher::Find(std::string_view eventKey) const {
    auto it = eventHandleMap.find(eventKey);
    if (it == eventHandleMap.end()) return nullptr;
    Listeners* l = lists_[it->second].get();
    return l->listed ? l : nullptr;
}

EventDispacher::Listeners& EventDispacher::ListAt(uint32_t slot) {
    return *lists_[slot];
}

void EventDispacher::addListener(std::string_view eventKey, std::function<void()> vaction) {
    addListener(eventKey, std::make_shared<GameHandler>(std::move(vaction)));
}

void EventDispacher::addListener(std::string_view eventKey, engine::Ref<engine::Object> owner,
                                 std::function<void()> vaction) {
    auto handle = std::make_shared<GameHandler>(std::move(vaction));
    handle->owner = owner;
    addListener(eventKey, std::move(handle));
}

void EventDispacher::addListener(std::string_view eventKey, std::shared_ptr<GameHandler> handle) {
    if (eventKey.empty()) return;
    Add(ListAt(Intern(eventKey, nullptr)), std::move(handle));
}

void EventDispacher::addListener(const GameEventKey& eventKey, std::function<void()> vaction) {
    addListener(eventKey, std::make_shared<GameHandler>(std::move(vaction)));
}

void EventDispacher::addListener(const GameEventKey& eventKey, engine::Ref<engine::Object> owner,
                                 std::function<void()> vaction) {
    auto handle = std::make_shared<GameHandler>(std::move(vaction));
    handle->owner = owner;
    addListener(eventKey, std::move(handle));
}

void EventDispacher::addListener(const GameEventKey& eventKey, std::shared_ptr<GameHandler> handle) {
    if (eventKey.name().empty()) return;
    Add(ListAt(eventKey.slot()), std::move(handle));
}

void EventDispacher::Add(Listeners& list, std::shared_ptr<GameHandler> handle) {
    list.listed = true;
    // Subscribers from level templates come back with every rebuild; the
    // handles of their destroyed predecessors are dropped here so that the
    // list does not grow without bound. They never ran anyway.
    Drop(list, [](const GameHandler& h) { return h.IsOwnerGone(); });
    list.handles.push_back(std::move(handle));
    ++list.version;
}

void EventDispacher::removeListener(std::string_view eventKey, const GameHandler& handle) {
    Listeners* list = Find(eventKey);
    if (!list) return;
    if (Drop(*list, [&](const GameHandler& h) { return &h == &handle; })) ++list->version;
}

template <class Pred>
bool EventDispacher::Drop(Listeners& list, Pred&& pred) {
    auto keep = std::stable_partition(list.handles.begin(), list.handles.end(),
                                      [&](const std::shared_ptr<GameHandler>& h) { return !pred(*h); });
    if (keep == list.handles.end()) return false;
    // A handle may be taken off while its own callback runs; during a
    // delivery the removed handles are kept until the outermost one ends.
    if (deliveryDepth_ > 0)
        for (auto it = keep; it != list.handles.end(); ++it)
            retired_.push_back(std::move(*it));
    list.handles.erase(keep, list.handles.end());
    return true;
}

struct EventDispacher::DeliveryScope {
    explicit DeliveryScope(EventDispacher& d) : bus(d) { ++bus.deliveryDepth_; }
    ~DeliveryScope() {
        if (--bus.deliveryDepth_ == 0 && !bus.retired_.empty()) bus.retired_.clear();
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    EventDispacher& bus;
};

// The list is walked live. A change to it by a callback ends the walk right
// after that callback and is reported to the sender; a callback's own
// exception passes straight through and ends the walk too.
template <class F>
void EventDispacher::Deliver(std::string_view eventKey, Listeners* list, F&& invoke) {
    if (sendObserver_ && !eventKey.empty()) sendObserver_(eventKey);
    if (!list) return;
    DeliveryScope scope(*this);
    // Every change to the list moves its version, and a moved version ends
    // the walk, so the list's storage stands still while it is walked.
    const uint64_t version = list->version;
    const std::shared_ptr<GameHandler>* handles = list->handles.data();
    const size_t n = list->handles.size();
    for (size_t i = 0; i < n; ++i) {
        invoke(*handles[i]);
        if (list->version != version) throw EventCollectionModified(std::string(eventKey));
    }
}

void EventDispacher::send(std::string_view eventKey) {
    if (eventKey.empty()) return;
    Deliver(eventKey, Find(eventKey), [](const GameHandler& h) { h.Invoke(); });
}

void EventDispacher::send(const GameEventKey& eventKey) {
    if (eventKey.name().empty()) return;
    Deliver(eventKey.name(), Find(eventKey), [](const GameHandler& h) { h.Invoke(); });
}

void EventDispacher::sendWithStringPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                                       const GameHandler::StringList& para) {
    Deliver(eventKey, Find(eventKey), [&](const GameHandler& h) { h.Invoke(obj, para); });
}

void EventDispacher::sendWithIntPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                                    const GameHandler::IntList& para) {
    Deliver(eventKey, Find(eventKey), [&](const GameHandler& h) { h.Invoke(obj, para); });
}

void EventDispacher::sendWithFloatPar(std::string_view eventKey, engine::Ref<engine::Object> obj,
                                      const GameHandler::FloatList& para) {
    Deliver(eventKey, Find(eventKey), [&](const GameHandler& h) { h.Invoke(obj, para); });
}

size_t EventDispacher::ListenerCount(std::string_view eventKey) const {
    const Listeners* l = Find(eventKey);
    return l ? l->handles.size() : 0;
}

bool EventDispacher::HasList(std::string_view eventKey) const {
    return Find(eventKey) != nullptr;
}
