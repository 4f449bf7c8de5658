/*
 * Lists the authored fields for the type info; ColliderAndLevel has its own description because it
 * is the element type of ColliderLevelChange's list.
 */
#include "game/eat_item.h"

#include "engine/core/type_info_impl.h"

void EatItem::Describe(engine::TypeInfo& info) {
    info.Field("itemType", &EatItem::itemType);
}

void ColliderAndLevel::Describe(engine::TypeInfo& info) {
    info.Field("collider", &ColliderAndLevel::collider);
    info.Field("level", &ColliderAndLevel::level);
}

void ColliderLevelChange::Describe(engine::TypeInfo& info) {
    info.Field("level", &ColliderLevelChange::level);
}
