/*
 * Checks that the game's components can be found by name at run time and filled from template
 * data. One test compares the type registry with a table of type and field names; the other writes
 * a JSON template, loads it through ResourceHelper and reads the values back from the live
 * components. The names are plain strings, so they must match the registered spelling exactly, odd
 * spellings included.
 */
#include "game/register_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/resource_helper.h"
#include "engine/core/type_info.h"
#include "engine/physics/collider.h"
#include "game/eat_item.h"
#include "game/props.h"
#include "game/year.h"
#include "game_fixture.h"

namespace {

class GameTypes : public gametest::GameWorld {};

TEST_F(GameTypes, EveryComponentIsRegisteredWithItsFields) {
    // An empty field list, as for GameModel, states that the type is registered with no fields.
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"PlayerInfo", {"genNum", "timeLevel", "speedLevel", "jumpLevel", "LevelNeedExp", "modelOffset"}},
        {"VCameraChange", {"vCameraList", "usingCamIndex"}},
        {"props", {"bornOffset", "bornMin", "bornMax"}},
        {"year", {"yearNum"}},
        {"LevelInfoConfig", {"IsLevelPlayStoped", "levelPrefabs", "info"}},
        {"RandomLevelCreator", {"levelPrefabs", "LeveCubeCount"}},
        {"LifePlayer",
         {"modelType",
          "showingModelType",
          "modelObj",
          "timeMin",
          "timePerLevel",
          "timePluse",
          "liveTime",
          "moveSPeed",
          "moveSPeedMin",
          "moveSPeedPerlevel",
          "moveSPeedMinuse",
          "moveSpeedPluse",
          "moveSpeedPluseMax",
          "jumpTime",
          "jumpTimeMin",
          "jumpTimePerLevel",
          "jumpTimePluse",
          "yJump",
          "yMax",
          "yMin",
          "jumpSpeedUP",
          "jumpSpeedDOWN",
          "upSign",
          "isJumping",
          "cams",
          "shower",
          "gainExp",
          "gainExpPerMonth",
          "StartPos",
          "jumpWaitFrame"}},
        {"GameModel", {}},
        {"TriggerOBJ", {"player"}},
        {"EatItem", {"itemType"}},
        {"ColliderLevelChange", {"level"}},
        {"LevelRoadCreator",
         {"CreatYear", "distanceY", "distanceM", "creatPos", "IsYearVer", "MaxYearNum", "roadOBJ", "yearDeco",
          "createRootList"}},
        {"LockPosZ", {"target"}},
    };
    for (const auto& c : cases) {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(std::string(c.type));
        // Stops the test before the null pointer would be used; the message names the type that is
        // absent.
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_TRUE(info->isComponent) << c.type;
        // Equal counts together with the name lookups below make the two sets the same, so a field
        // added to the registration fails here until it is listed in the table.
        EXPECT_EQ(info->fields.size(), c.fields.size()) << c.type;
        for (const char* f : c.fields)
            EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
    }
}

TEST_F(GameTypes, DataComponentsLoadFromTemplates) {
    // The collider entries name child objects, and the loader has to turn each name into the
    // collider on that child. A box and a sphere are used to show that either kind fits the same
    // field.
    WriteTemplate("thing", R"({"name": "thing", "components": [
        {"type": "EatItem", "itemType": 3},
        {"type": "props", "bornMin": 2, "bornMax": 9, "bornOffset": [1, 2, 3]},
        {"type": "year", "yearNum": 7},
        {"type": "ColliderLevelChange", "level": [{"collider": "a", "level": 2}, {"collider": "b"}]}],
      "children": [{"name": "a", "components": [{"type": "BoxCollider"}]},
                   {"name": "b", "components": [{"type": "SphereCollider"}]}]})");
    engine::SceneObject* obj = ResourceHelper::LoadRes("thing");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetComponent<EatItem>()->itemType, 3);
    EXPECT_EQ(obj->GetComponent<props>()->bornMax, 9);
    EXPECT_EQ(obj->GetComponent<props>()->bornOffset, engine::Vector3(1, 2, 3));
    EXPECT_EQ(obj->GetComponent<year>()->yearNum, 7);
    auto& pairs = obj->GetComponent<ColliderLevelChange>()->level;
    // Guards the indexing below, which would run past the end of a shorter list.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].collider.get(),
              obj->transform()->Find("a")->gameObject()->GetComponent<engine::Collider>());
    EXPECT_EQ(pairs[0].level, 2);
    // The second entry gives no level, so it keeps the default of 1.
    EXPECT_EQ(pairs[1].level, 1);
    EXPECT_NE(pairs[1].collider.get(), nullptr);
}

}  // namespace
