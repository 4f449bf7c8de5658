/*
 * Sends the event named in eventName over the shared bus whenever Send is called.
 */
#include "game/event_sender.h"

#include "engine/core/type_info_impl.h"
#include "game/event_dispacher.h"

void EventSender::Send() {
    EventDispacher::GetInstance().send(eventName);
}

void EventSender::Describe(engine::TypeInfo& info) {
    info.Field("eventName", &EventSender::eventName);
    info.Method("Send", &EventSender::Send);
}
