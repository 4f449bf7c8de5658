/*
 * Creates a level when the component starts and a new one at each restart event. CreateLevel
 * instantiates the catalogue's template, announces the new model, publishes its transform as the
 * level root and reports the start to analytics. OnRestart announces the clearing, destroys the
 * old level and then takes the same path. The current level and the creator are held in static
 * references, shared by the whole program.
 */
#include "game/random_level_creator.h"

#include <string>

#include "core/object_manager_helper.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/level_info_config.h"
#include "game/publisher_analytics.h"

engine::Ref<RandomLevelCreator> RandomLevelCreator::instance;
engine::Ref<engine::SceneObject> RandomLevelCreator::createdLevel;

void RandomLevelCreator::CreateLevel() {
    engine::Template* tpl = levelPrefabs ? levelPrefabs->GetLevelPrefab() : nullptr;
    if (tpl) {
        createdLevel = engine::Ref<engine::SceneObject>(ObjectManagerHelper::CreateSceneObject(tpl));
        GameEvent::send(GameEventStr::flushLevelModelShow);
    } else {
        engine::log::Warn("RandomLevelCreator: no level template to create");
    }
    if (engine::SceneObject* level = createdLevel.get())
        LevelInfoConfig::levelRoot = engine::Ref<engine::Transform>(level->transform());
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get())
        PublisherAnalytics::Current().GameStarted(std::to_string(flow->info.LevelNum));
}

void RandomLevelCreator::OnRestart() {
    if (engine::SceneObject* level = createdLevel.get()) {
        GameEvent::send(GameEventStr::ClearOldLevelData);
        engine::Engine::Get().Destroy(level);
        // Cleared before CreateLevel, so that if no template is found there, the old level is not
        // published again as the root.
        createdLevel.reset();
        engine::Resources::UnloadUnusedAssets();
    }
    // Outside the condition: a restart also tries to create a level when there was none.
    CreateLevel();
}

void RandomLevelCreator::Start() {
    // Set before CreateLevel, so code reached from there already finds the creator.
    instance = engine::Ref<RandomLevelCreator>(this);
    CreateLevel();
    engine::Ref<RandomLevelCreator> self(this);
    // The listener holds a reference and checks it at each call, so it does nothing once that
    // reference yields no creator.
    GameEvent::addListener(GameEventStr::ReStartGame, engine::Ref<engine::Object>(this), [self] {
        if (RandomLevelCreator* creator = self.get()) creator->OnRestart();
    });
}

void RandomLevelCreator::Describe(engine::TypeInfo& info) {
    info.Field("levelPrefabs", &RandomLevelCreator::levelPrefabs);
    info.Field("LeveCubeCount", &RandomLevelCreator::LeveCubeCount);
}
