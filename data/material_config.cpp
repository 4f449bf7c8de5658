/*
 * Publishes the most recently started component as the static instance, which is not set here
 * before Start runs, and registers the material fields with the engine by name.
 */
#include "data/material_config.h"

#include "engine/core/type_info_impl.h"

engine::Ref<MaterialConfig> MaterialConfig::instance;

void MaterialConfig::Start() {
    instance = this;
}

void MaterialConfig::Describe(engine::TypeInfo& info) {
    info.Field("c1", &MaterialConfig::c1);
    info.Field("c2", &MaterialConfig::c2);
    info.Field("c8", &MaterialConfig::c8);
    info.Field("c3", &MaterialConfig::c3);
    info.Field("c4", &MaterialConfig::c4);
    info.Field("c5", &MaterialConfig::c5);
    info.Field("c6", &MaterialConfig::c6);
    info.Field("c7", &MaterialConfig::c7);
}
