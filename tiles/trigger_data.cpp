/*
 * Carries the removed flag of a trigger over to its scene object, which is destroyed from the
 * update, and registers the fields by name with the engine's type info.
 */
#include "tiles/trigger_data.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void TriggerData::Update() {
    // The flag stays set after the request, so the pending check keeps later updates from
    // repeating it.
    if (_Removed && !gameObject()->destroyPending()) engine::Engine::Get().Destroy(gameObject());
}

void TriggerData::Describe(engine::TypeInfo& info) {
    info.Field("Type", &TriggerData::Type);
    info.Field("ConfigID", &TriggerData::ConfigID);
    info.Field("UnitonType", &TriggerData::UnitonType);
    info.Field("Parmiter1", &TriggerData::Parmiter1);
    info.Field("Parmiter2", &TriggerData::Parmiter2);
    info.Field("Parmiter3", &TriggerData::Parmiter3);
    info.Field("Parmiter4", &TriggerData::Parmiter4);
    info.Field("ParObject", &TriggerData::ParObject);
    info.Field("Par2Object", &TriggerData::Par2Object);
    info.Field("_Removed", &TriggerData::_Removed);
    info.Field("_IsEnable", &TriggerData::_IsEnable);
}
