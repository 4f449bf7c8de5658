/*
 * Delivers named events to the handlers subscribed under a key, in the order they were added. The
 * send variants differ only in the arguments they pass and share Deliver, which uses a change
 * counter to notice subscriptions edited while it runs. The helper functions at the end reach the
 * messager of a given scene object, creating it when a listener is added.
 */
#include "ai/kk_event_dispacher.h"

#include <algorithm>

#include "core/compment_helper.h"
#include "engine/core/type_info_impl.h"

// Keep the returned handle to unsubscribe: removal compares the shared pointer, not the function
// it wraps.
kkEventDispacher::Handle kkEventDispacher::addListener(const std::string& eventKey,
                                                       std::function<void()> callback) {
    auto handle = std::make_shared<GameHandler>(std::move(callback));
    addListener(eventKey, handle);
    return handle;
}

// A handle added twice under a key is stored and called twice, and one removeListener call takes
// out both entries.
void kkEventDispacher::addListener(const std::string& eventKey, Handle handle) {
    if (eventKey.empty() || !handle) return;
    eventHandleMap[eventKey].push_back(std::move(handle));
    ++version_;
}

void kkEventDispacher::removeListener(const std::string& eventKey, const Handle& handle) {
    auto it = eventHandleMap.find(eventKey);
    if (it == eventHandleMap.end()) return;
    const size_t before = it->second.size();
    std::erase(it->second, handle);
    if (it->second.size() != before) ++version_;
}

// Delivery walks a snapshot of the list, so a handler that subscribes or
// unsubscribes (or destroys the dispatcher's object) never pulls the list from
// under the walk. Handles added meanwhile wait for the next send; handles
// removed meanwhile are not called.
template <class F>
void kkEventDispacher::Deliver(const std::string& eventKey, F&& invoke) {
    if (eventKey.empty()) return;
    auto it = eventHandleMap.find(eventKey);
    if (it == eventHandleMap.end() || it->second.empty()) return;
    // Copying the shared pointers also keeps a handler alive while it runs, even if it removes
    // itself.
    const std::vector<Handle> snapshot = it->second;
    const unsigned long long version = version_;
    engine::Ref<kkEventDispacher> self(this);
    for (const Handle& h : snapshot) {
        // The previous handler may have destroyed this dispatcher, so the weak self is tested
        // before version_ or the map is read again.
        if (!self) return;
        // The search runs only after a change. The counter covers all keys, so an edit under
        // another key costs a search but skips nobody.
        if (version_ != version) {
            const auto& live = eventHandleMap[eventKey];
            if (std::find(live.begin(), live.end(), h) == live.end()) continue;
        }
        invoke(*h);
    }
}

void kkEventDispacher::send(const std::string& eventKey) {
    Deliver(eventKey, [](const GameHandler& h) { h.Invoke(); });
}

void kkEventDispacher::sendWithStringPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                                         const GameHandler::StringList& para) {
    Deliver(eventKey, [&](const GameHandler& h) { h.Invoke(obj, para); });
}

void kkEventDispacher::sendWithIntPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                                      const GameHandler::IntList& para) {
    Deliver(eventKey, [&](const GameHandler& h) { h.Invoke(obj, para); });
}

void kkEventDispacher::sendWithFloatPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                                        const GameHandler::FloatList& para) {
    Deliver(eventKey, [&](const GameHandler& h) { h.Invoke(obj, para); });
}

size_t kkEventDispacher::ListenerCount(const std::string& eventKey) const {
    auto it = eventHandleMap.find(eventKey);
    return it == eventHandleMap.end() ? 0 : it->second.size();
}

void kkEventDispacher::Describe(engine::TypeInfo& /*info*/) {}
void kkMessager::Describe(engine::TypeInfo& /*info*/) {}

kkMessager* kkMessagerHelper::GetkkMessanger(engine::SceneObject* resiveObj) {
    return CompmentHelper::GetOrAddCompment<kkMessager>(resiveObj);
}

// Unlike GetkkMessanger this adds no component: an object without a messager has no listeners
// there, so the message is dropped.
void kkMessagerHelper::kkSendMessage(engine::SceneObject* resiveObj, const std::string& messageStr) {
    if (!resiveObj) return;
    if (kkMessager* m = resiveObj->GetComponent<kkMessager>()) m->send(messageStr);
}

void kkMessagerHelper::kkAddListener(engine::SceneObject* resiveObj, const std::string& messageStr,
                                     kkEventDispacher::Handle handle) {
    if (kkMessager* m = GetkkMessanger(resiveObj)) m->addListener(messageStr, std::move(handle));
}
