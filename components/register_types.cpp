/*
 * Puts component types and three enums into the engine's type registry under text names, so that
 * they can be referred to by name instead of by C++ type. A single function does it in one pass
 * and hands over to the AI kit's own registration just before the obstacle gadgets. The text names
 * are a contract with other code: CompmentHelper::RemoveAllAutoMove, for one, finds its components
 * by them.
 */
#include "components/register_types.h"

#include "ai/register_types.h"

#include "components/auto_lock_distance.h"
#include "components/auto_move.h"
#include "components/auto_move_3d.h"
#include "components/auto_move_hero.h"
#include "components/auto_rotation.h"
#include "components/auto_scale.h"
#include "components/hero_move_to.h"
#include "components/local_move_to.h"
#include "components/lock_pos_z.h"
#include "components/look_components.h"
#include "components/lr_steering.h"
#include "components/object_gen_delay.h"
#include "components/obstacle_gadgets.h"
#include "components/rail_control.h"
#include "engine/core/type_info_impl.h"

void RegisterComponentsTypes() {
    // Each enumerator is paired with its text, so an enumerator can be renamed in C++ without
    // changing the registered name as long as the string is kept.
    engine::RegisterEnum<AutoScaleMode>({{"MinToMax", AutoScaleMode::MinToMax}, {"MaxToMin", AutoScaleMode::MaxToMin}});
    engine::RegisterEnum<AutoScaleEndState>(
        {{"Stop", AutoScaleEndState::Stop}, {"Restart", AutoScaleEndState::Restart}});
    engine::TypeRegistry::Register<LockPosZ>("LockPosZ");
    // The strings for AutoMove, AutoLockDistance and AutoRotation are also spelled out in
    // CompmentHelper::RemoveAllAutoMove. Changing one only here would still compile, but that
    // lookup would miss and the mover would stay on the object.
    engine::TypeRegistry::Register<AutoMove>("AutoMove");
    engine::TypeRegistry::Register<AutoMove3D>("AutoMove3D");
    engine::TypeRegistry::Register<AutoLockDistance>("AutoLockDistance");
    engine::TypeRegistry::Register<LocalMoveTo>("LocalMoveTo");
    engine::TypeRegistry::Register<FaceToCamera>("FaceToCamera");
    engine::TypeRegistry::Register<AutoRotation>("AutoRotation");
    engine::TypeRegistry::Register<AutoScale>("AutoScale");
    engine::TypeRegistry::Register<RandomRotateY>("RandomRotateY");
    engine::TypeRegistry::Register<SetMeshColor>("SetMeshColor");
    engine::TypeRegistry::Register<SlowChangeMaterialColor>("SlowChangeMaterialColor");
    engine::TypeRegistry::Register<SceneNodeHide>("SceneNodeHide");
    engine::TypeRegistry::Register<SpriteShadow>("SpriteShadow");
    engine::TypeRegistry::Register<SortTailRender>("SortTailRender");
    engine::TypeRegistry::Register<DirSettingCompent>("DirSettingCompent");
    engine::TypeRegistry::Register<LeftRightControl>("LeftRightControl");
    engine::TypeRegistry::Register<UPDownControl>("UPDownControl");
    engine::TypeRegistry::Register<TouchControlLR>("TouchControlLR");
    engine::TypeRegistry::Register<AIControlLR>("AIControlLR");
    engine::TypeRegistry::Register<ObjectGenDelay>("ObjectGenDelay");
    engine::TypeRegistry::Register<HeroMoveTo>("HeroMoveTo");
    // These names are lower case like their enumerators, unlike those of the two enums above.
    engine::RegisterEnum<AutoLoopType>({{"yoyo", AutoLoopType::yoyo}, {"restart", AutoLoopType::restart}});
    engine::TypeRegistry::Register<AutoHero>("AutoHero");
    engine::TypeRegistry::Register<AutoDanceHero>("AutoDanceHero");
    engine::TypeRegistry::Register<AutoMoveHero>("AutoMoveHero");
    // The obstacle gadgets reach the AI kit's fighters (the saw contact).
    RegisterAiTypes();
    engine::TypeRegistry::Register<BigHamer>("BigHamer");
    engine::TypeRegistry::Register<MoveHamer>("MoveHamer");
    engine::TypeRegistry::Register<TripodLeg>("TripodLeg");
    engine::TypeRegistry::Register<TripodLegManager>("TripodLegManager");
    // The name keeps the lower-case first letter of the class, as wheelMesh does below.
    engine::TypeRegistry::Register<touchSawTrigger>("touchSawTrigger");
    engine::TypeRegistry::Register<ChangePosToPrefab>("ChangePosToPrefab");
    engine::TypeRegistry::Register<RandRetainChilds>("RandRetainChilds");
    engine::TypeRegistry::Register<WheelMark>("WheelMark");
    engine::TypeRegistry::Register<wheelMesh>("wheelMesh");
}
