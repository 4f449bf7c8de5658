/*
 * Reports a hit on an object as a message carrying the damage, leaving any change of hit points to
 * whoever listens for it.
 */
#include "ai/hp_body.h"

#include "ai/kk_event_dispacher.h"
#include "engine/core/type_info_impl.h"

void HPData::Describe(engine::TypeInfo& info) {
    info.Field("HP", &HPData::HP);
    info.Field("HPMax", &HPData::HPMax);
}

void HPBody::BeenAttacked(int damage) {
    kkMessager* m = kkMessagerHelper::GetkkMessanger(gameObject());
    if (!m) return;
    m->sendWithIntPar(HPEventStr::BeenAttacked, engine::Ref<engine::Object>(gameObject()), {damage});
}

void HPBody::Describe(engine::TypeInfo& /*info*/) {}
