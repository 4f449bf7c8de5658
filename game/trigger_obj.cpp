/*
 * Passes trigger contacts up to a LifePlayer; a lookup that finds none drops the contact and is
 * repeated at the next one.
 */
#include "game/trigger_obj.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "game/life_player.h"

void TriggerOBJ::OnTriggerEnter(engine::Collider* other) {
    if (!player) player = engine::Ref<LifePlayer>(gameObject()->GetComponentInParent<LifePlayer>(true));
    if (LifePlayer* p = player.get()) p->OnEnteredTrigger(other);
}

void TriggerOBJ::Describe(engine::TypeInfo& info) {
    info.Field("player", &TriggerOBJ::player);
}
