// Wheel marks live in level templates that every restart destroys, while the
// event bus they subscribe to lives on.
#include <gtest/gtest.h>

#include <string>

#include "components/obstacle_gadgets.h"
#include "core/resource_helper.h"
#include "engine/core/engine.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/random_level_creator.h"
#include "game_fixture.h"

namespace {

class WheelMarkRestart : public gametest::GameWorld {
protected:
    WheelMarkRestart() {
        WriteTemplate("marks/mark", R"({"name": "Mark"})");
        WriteTemplate("fx/Glow2", R"({"name": "Glow"})");
        for (const char* n : {"L1", "L2"})
            WriteTemplate(std::string("levels/") + n, std::string(R"({"name": ")") + n + R"(", "children": [
                {"name": "wheel", "position": [0, 1, 0],
                 "components": [{"type": "WheelMark", "prefabOBJ": "marks/mark"}]}]})");
        WriteResource("config/levels.json", R"({"kind": "LevelPrefabConfig", "LevelsHandMade": ["levels/L1", "levels/L2"]})");
        WriteTemplate("persistent", R"({"name": "persistent", "children": [
            {"name": "flow", "components": [{"type": "LevelInfoConfig", "levelPrefabs": "config/levels"}]},
            {"name": "creator", "components": [{"type": "RandomLevelCreator", "levelPrefabs": "config/levels"}]}]})");
    }
    WheelMark* Mark() {
        engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
        return level ? level->GetComponentInChildren<WheelMark>() : nullptr;
    }
    static size_t Listeners() { return EventDispacher::GetInstance().ListenerCount("GE_ReStartGame"); }
};

TEST_F(WheelMarkRestart, ARestartedLevelsMarkLeavesTheBusAndIsNeverCalledAgain) {
    ASSERT_NE(ResourceHelper::LoadRes("persistent"), nullptr);
    world().Step(2);  // the level on the creator's first frame, the mark's subscription on its own
    WheelMark* first = Mark();
    ASSERT_NE(first, nullptr);
    engine::Ref<WheelMark> firstRef(first);
    engine::Ref<engine::SceneObject> firstObj(first->obj.get());
    ASSERT_TRUE(firstObj);
    const size_t withOneMark = Listeners();
    auto after = Count("GE_ReStartGame");  // subscribed after everything: the delivery must reach it

    GameEvent::send(GameEventStr::ReStartGame);
    EXPECT_EQ(after->count, 1);
    world().Step(2);  // the old level is destroyed at the end of the frame; the new mark subscribes
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(firstObj);  // its mark went with it
    WheelMark* second = Mark();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Listeners(), withOneMark + 1);  // the counter; the old mark's handle is gone

    GameEvent::send(GameEventStr::ReStartGame);
    EXPECT_EQ(after->count, 2);
    world().Step(2);
    EXPECT_EQ(Listeners(), withOneMark + 1);
}

// A mark destroyed at once from inside the restart delivery must not end the
// delivery for the subscribers after it.
TEST_F(WheelMarkRestart, AMarkDestroyedDuringTheDeliveryLeavesItWhole) {
    ASSERT_NE(ResourceHelper::LoadRes("persistent"), nullptr);
    world().Step(2);
    WheelMark* mark = Mark();
    ASSERT_NE(mark, nullptr);
    engine::Ref<engine::SceneObject> wheel(mark->gameObject());
    GameEvent::addListener("GE_ReStartGame", engine::Ref<engine::Object>(listenerOwner_), [wheel] {
        if (engine::SceneObject* w = wheel.get()) engine::Engine::Get().DestroyImmediate(w);
    });
    auto after = Count("GE_ReStartGame");
    EXPECT_NO_THROW(GameEvent::send(GameEventStr::ReStartGame));
    EXPECT_EQ(after->count, 1);
    EXPECT_FALSE(wheel);
    world().Step(2);
    EXPECT_NO_THROW(GameEvent::send(GameEventStr::ReStartGame));
    EXPECT_EQ(after->count, 2);
}

}  // namespace
