/*
 * Enters the combat kit's enums and behaviour classes in the engine's type registry under text
 * names. Enums come first, then the classes, each under a string equal to its C++ name. A new
 * behaviour that templates or scenes refer to by name needs its own line here.
 */
#include "ai/register_types.h"

#include "ai/hp_body.h"
#include "ai/kk_brain.h"
#include "ai/kk_bullet.h"
#include "ai/kk_event_dispacher.h"
#include "ai/kk_fighter_ani.h"
#include "ai/kk_objective.h"
#include "engine/core/type_info_impl.h"

void RegisterAiTypes() {
    // ObjectiveState and kkBrainObjective are the types of the described fields state and
    // objective. An enumerator added to either enum needs a pair here to have a text name.
    engine::RegisterEnum<ObjectiveState>({{"running", ObjectiveState::running},
                                          {"stoped", ObjectiveState::stoped},
                                          {"complite", ObjectiveState::complite}});
    engine::RegisterEnum<kkBrainObjective>({{"patrol", kkBrainObjective::patrol},
                                            {"moveToTarget", kkBrainObjective::moveToTarget},
                                            {"attackTarget", kkBrainObjective::attackTarget}});
    engine::RegisterEnum<fightAni>({{"stand", fightAni::stand}, {"attack", fightAni::attack}, {"move", fightAni::move}});
    engine::TypeRegistry::Register<kkEventDispacher>("kkEventDispacher");
    engine::TypeRegistry::Register<kkMessager>("kkMessager");
    engine::TypeRegistry::Register<HPBody>("HPBody");
    engine::TypeRegistry::Register<kkFighterAni>("kkFighterAni");
    engine::TypeRegistry::Register<sibadaHumanFighter>("sibadaHumanFighter");
    engine::TypeRegistry::Register<spadahumanAttackEnd>("spadahumanAttackEnd");
    // The base class kkObjective has no entry of its own; these three describe its state field by
    // calling kkObjective::Describe from theirs.
    engine::TypeRegistry::Register<kkPatrol>("kkPatrol");
    engine::TypeRegistry::Register<kkMoveToTarget>("kkMoveToTarget");
    engine::TypeRegistry::Register<kkAttackTarget>("kkAttackTarget");
    engine::TypeRegistry::Register<kkObjectiveManager>("kkObjectiveManager");
    engine::TypeRegistry::Register<kkArrow>("kkArrow");
    engine::TypeRegistry::Register<kkSpear>("kkSpear");
    engine::TypeRegistry::Register<kkCannonBullet>("kkCannonBullet");
    engine::TypeRegistry::Register<UnionManagerOnePlayer>("UnionManagerOnePlayer");
    engine::TypeRegistry::Register<kkRangeMonsterBrain>("kkRangeMonsterBrain");
    engine::TypeRegistry::Register<kkShooter>("kkShooter");
    engine::TypeRegistry::Register<CannonShooter>("CannonShooter");
    engine::TypeRegistry::Register<kkCannonBrain>("kkCannonBrain");
}
