/*
 * Registers the game's component types and enums with the engine under text names, in one
 * function. The shared components, the audio kit and the tile kit add their own types through
 * functions of their own, while the game's types are listed here one by one. The function also
 * hands LevelPlayState the level flow's stop query. It passes the function itself and not a
 * result, so the answer is not fixed at registration.
 */
#include "game/register_types.h"

#include "audio/register_types.h"
#include "components/level_play_state.h"
#include "components/register_types.h"
#include "engine/core/type_info_impl.h"
#include "game/bar_slow_change.h"
#include "game/belly_scale.h"
#include "game/eat_item.h"
#include "game/event_sender.h"
#include "game/game_model.h"
#include "game/game_next_ui.h"
#include "game/jump_bar_ui.h"
#include "game/level_info_config.h"
#include "game/level_prefab_config.h"
#include "game/level_road_creator.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/props.h"
#include "game/random_level_creator.h"
#include "game/shoot_bar_ui.h"
#include "game/trigger_obj.h"
#include "game/v_camera_change.h"
#include "game/year.h"
#include "game/auto_up_down.h"
#include "game/dir_gizmo.h"
#include "game/game_res_config_manager.h"
#include "game/level_markers.h"
#include "game/progress.h"
#include "tiles/register_types.h"

void RegisterGameTypes() {
    RegisterComponentsTypes();
    // The steering components stand still while the level flow says play is stopped.
    LevelPlayState::SetQuery(&LevelInfoConfig::IsLevelStoped);
    // The game scene carries the sound-effect service, the music and the mute button.
    RegisterAudioKitTypes();
    // The names here are plain strings apart from the classes. Renaming a class leaves its
    // registered name unchanged until the string is edited too, and a new component needs a line
    // of its own.
    engine::TypeRegistry::Register<EventSender>("EventSender");
    // PlayerInfo::Describe also sets a check that reports an error for each LevelNeedExp entry
    // below 1, naming its index.
    engine::TypeRegistry::Register<PlayerInfo>("PlayerInfo");
    engine::TypeRegistry::Register<VCameraChange>("VCameraChange");
    engine::TypeRegistry::Register<props>("props");
    engine::TypeRegistry::Register<year>("year");
    engine::TypeRegistry::Register<LevelInfoConfig>("LevelInfoConfig");
    // Its Describe exposes levelPrefabs, the catalogue without which CreateLevel only logs a
    // warning and makes no level.
    engine::TypeRegistry::Register<RandomLevelCreator>("RandomLevelCreator");
    engine::TypeRegistry::Register<LifePlayer>("LifePlayer");
    engine::TypeRegistry::Register<GameModel>("GameModel");
    engine::TypeRegistry::Register<TriggerOBJ>("TriggerOBJ");
    engine::TypeRegistry::Register<EatItem>("EatItem");
    engine::TypeRegistry::Register<ColliderLevelChange>("ColliderLevelChange");
    engine::TypeRegistry::Register<LevelRoadCreator>("LevelRoadCreator");
    // Pairs each text with its value by hand, so a new enumerator has no text until a pair is
    // added here.
    engine::RegisterEnum<bellyState>({{"breathe", bellyState::breathe},
                                      {"shootReady", bellyState::shootReady},
                                      {"shoot", bellyState::shoot}});
    engine::TypeRegistry::Register<ShootBarUI>("ShootBarUI");
    engine::TypeRegistry::Register<bellyScale>("bellyScale");
    engine::TypeRegistry::Register<BarSlowChange>("BarSlowChange");
    engine::TypeRegistry::Register<JumpBarUI>("JumpBarUI");
    // No header included above is named after this class or the three that follow, so look for
    // them by class name and not by file name.
    engine::TypeRegistry::Register<YearMonthUI>("YearMonthUI");
    engine::TypeRegistry::Register<LevelNumUI>("LevelNumUI");
    engine::TypeRegistry::Register<LevelProgress>("LevelProgress");
    engine::TypeRegistry::Register<LevelLayerUI>("LevelLayerUI");
    engine::TypeRegistry::Register<GameNextUI>("GameNextUI");
    engine::TypeRegistry::Register<GenUI>("GenUI");
    engine::TypeRegistry::Register<NextButtonUI>("NextButtonUI");
    engine::TypeRegistry::Register<RetryButtonUI>("RetryButtonUI");
    engine::TypeRegistry::Register<RecountUI>("RecountUI");
    RegisterLevelPrefabConfigAsset();
    InstallGameLevelLink();
    // Level props and markers; the gizmo marks come from the tile kit.
    RegisterTilesTypes();
    engine::TypeRegistry::Register<GameResConfigManager>("GameResConfigManager");
    engine::RegisterEnum<AutoUpDownState>({{"up", AutoUpDownState::up}, {"down", AutoUpDownState::down}});
    engine::TypeRegistry::Register<AutoUpDown>("AutoUpDown");
    // Only PlayingStepName is described. The steps and the completion handle have to be set from
    // code, and before the first Update, since an empty list makes the component destroy its
    // object at once.
    engine::TypeRegistry::Register<Progress>("Progress");
    // A combined kind such as x3x4 is a value with its own text, so a single name selects it.
    engine::RegisterEnum<PosType>({{"all", PosType::all},
                                   {"x3", PosType::x3},
                                   {"x4", PosType::x4},
                                   {"x5", PosType::x5},
                                   {"x10", PosType::x10},
                                   {"x3x4", PosType::x3x4},
                                   {"x3x4x5", PosType::x3x4x5}});
    engine::TypeRegistry::Register<PosConfig>("PosConfig");
    engine::TypeRegistry::Register<LevelIland>("LevelIland");
    engine::TypeRegistry::Register<PathObjectCreator>("PathObjectCreator");
    engine::TypeRegistry::Register<DirGizmo>("DirGizmo");
}
