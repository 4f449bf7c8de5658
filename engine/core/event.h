#pragma once
// A click or animation event: runtime listeners plus persistent calls that
// templates bind to registered no-argument methods of components.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

class Event {
public:
    struct PersistentCall {
        std::string target;     ///< object path relative to the holder, as written
        std::string component;  ///< registered type name
        std::string method;     ///< registered method name
        Ref<Component> resolved;
    };

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }
    [[nodiscard]] size_t persistentCount() const { return persistent.size(); }
    /// Persistent calls first, then listeners, each in the order added.
    void Invoke() const;

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
