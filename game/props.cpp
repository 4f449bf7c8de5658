/*
 * Describes the fields of both props and year, each under the same text as its member's name.
 */
#include "game/props.h"

#include "engine/core/type_info_impl.h"
#include "game/year.h"

void props::Describe(engine::TypeInfo& info) {
    info.Field("bornOffset", &props::bornOffset);
    info.Field("bornMin", &props::bornMin);
    info.Field("bornMax", &props::bornMax);
}

void year::Describe(engine::TypeInfo& info) {
    info.Field("yearNum", &year::yearNum);
}
