#pragma once
// Lets scene data send a game event: controls and animation events bind to `Send`.
#include <string>

#include "engine/core/component.h"

class EventSender : public engine::Behaviour {
public:
    std::string eventName;

    /// Sends `eventName` through the game event bus.
    void Send();

    static void Describe(engine::TypeInfo& info);
};
