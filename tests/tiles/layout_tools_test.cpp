/*
 * Checks the tools that place, turn or animate the children of an object, and the command that
 * applies such tools to a JSON document. Most fixture tests build a group with MakeTool, set the
 * tool's fields, call its layout method directly and then read the children's transforms or the
 * components the tool added. Others let the world step, because part of the behaviour happens in a
 * frame rather than in a call. The document tests pass text to LayoutDocumentText and compare the
 * text that comes back, then often feed that result in again to show that a second run settles on
 * the same output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "components/auto_move.h"
#include "components/auto_rotation.h"
#include "components/register_types.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "tiles/gizmos_point.h"
#include "tiles/path_string.h"
#include "tiles/register_types.h"
#include "tiles/smart_code_helper.h"
#include "tiles/smart_set_auto_rotation.h"
#include "tiles/smart_set_door_open.h"
#include "tiles/smart_set_pos.h"
#include "tiles/smart_set_round_pos.h"
#include "tiles/smart_tile_tools.h"
#include "tiles/template_layout.h"
#include "tiles/tile_map.h"
#include "tiles/tile_pos_setting.h"
#include "tiles/trigger_data.h"
#include "util/rotation_helper.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Compares axis by axis with a tolerance, since sines and quaternion turns leave float noise. The
// checks are non-fatal, so one bad place reports each wrong axis, with the label telling which
// child it was.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Brings an angle into the range above -180 up to and including 180, so that two spellings of one
// turn compare equal: 210 becomes -150, and -180 becomes 180.
float Signed(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    return a;
}

class LayoutToolsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the world already exists when the component
    // types are registered.
    LayoutToolsTest() {
        RegisterComponentsTypes();
        RegisterTilesTypes();
    }
    // Creates the children before the tool and points the shared group at the new object. A second
    // call in one test therefore redirects Child() to the new group, while a tool pointer from the
    // first call still belongs to the old one.
    template <class T>
    T* MakeTool(int children) {
        group = world.Create("group");
        for (int i = 0; i < children; ++i) world.Create("c" + std::to_string(i), group);
        return group->AddComponent<T>();
    }
    // Looks the child up in the current group on each call, so the index must be below that
    // group's child count and group must be set.
    engine::Transform* Child(int i) { return group->child(static_cast<size_t>(i))->transform(); }
    engine::testing::TestWorld world;
    // Null until MakeTool or the test itself assigns it.
    engine::SceneObject* group = nullptr;
};

TEST_F(LayoutToolsTest, RowAndGridPlaceChildrenInChildOrder) {
    auto* row = MakeTool<SmartSetPos>(3);
    row->startPos = Vector2(1, 2);
    row->XposOffset = 0.5f;
    row->YposOffset = -1;
    row->SetPos();
    // The place is the start plus the index times the offset: x = 1 + 2 * 0.5 = 2 and y = 2 + 2 *
    // -1 = 0.
    ExpectNear(Child(2)->localPosition(), Vector3(2, 0, 0), "row child 2");

    auto* grid = MakeTool<SmartSetGridPos>(12);
    grid->GridX = 5;
    grid->XposOffset = 1;
    grid->YposOffset = 2;
    grid->SetPos();
    // With five columns, child 11 falls in column 11 % 5 = 1 and row 11 / 5 = 2. Rows run
    // downward, so y = -2 * 2 = -4. Child 4 is the last one of row 0.
    ExpectNear(Child(11)->localPosition(), Vector3(1, -4, 0), "grid child 11");
    ExpectNear(Child(4)->localPosition(), Vector3(4, 0, 0), "grid child 4");
    grid->axis = rotateAxis::y;  // the x-z plane
    grid->SetPos();
    // The wanted place is the same flat offset (1, -4) put through RotationHelper, so this holds
    // the grid to the helper's idea of the axis instead of spelling out coordinates.
    ExpectNear(Child(11)->localPosition(), RotationHelper::Add2dDirByRotateAxis(rotateAxis::y, Vector3(0, 0, 0),
                                                                                 Vector2(1, -4)),
               "grid about y");
    grid->axis = rotateAxis::z;
    grid->GridX = 0;  // one row
    grid->SetPos();
    ExpectNear(Child(11)->localPosition(), Vector3(11, 0, 0), "GridX 0");
}

TEST_F(LayoutToolsTest, RingAnglesRunClockwiseFromUpAndFullCircleStores360) {
    struct Case {
        int children;
        float start, end;
        std::vector<float> angles;  // clockwise from up
        // What endRotation holds after the run. It differs from the input in the 0 to 0 case,
        // where equal zero angles mean a full circle and 360 is written back.
        float storedEnd;
    };
    // A full circle divides by the number of children, 360 / 4 = 90, because a child at 360 would
    // cover the one at 0. An open arc puts a child on both ends, so it divides by one less: 180 /
    // (3 - 1) = 90.
    const Case cases[] = {
        {4, 0, 0, {0, 90, 180, 270}, 360},
        {3, 0, 180, {0, 90, 180}, 180},
        {4, 0, 360, {0, 90, 180, 270}, 360},
        {3, 90, 270, {90, 180, 270}, 270},
        {1, 0, 180, {0}, 180},          // a single child: no division by zero
        {3, 45, 45, {45, 45, 45}, 45},  // equal angles end, all on the one angle
    };
    for (const Case& c : cases) {
        auto* ring = MakeTool<SmartSetRoundPos>(c.children);
        // Moving the group off the origin shows that the ring is centred on the group, as the
        // checks below read world positions.
        group->transform()->SetPosition(Vector3(10, 5, 1));
        ring->startRotation = c.start;
        ring->endRotation = c.end;
        ring->radios = 2;
        ring->SetRotatePos();
        EXPECT_FLOAT_EQ(ring->endRotation, c.storedEnd);
        for (size_t k = 0; k < c.angles.size(); ++k) {
            // Angles are clockwise from up, so sine gives x and cosine gives y. At 90 degrees with
            // radius 2 the child stands at (12, 5, 1), to the right of the centre.
            const float a = RotationHelper::Deg2Rad(c.angles[k]);
            const std::string what = std::to_string(c.children) + " children, child " + std::to_string(k);
            ExpectNear(Child(static_cast<int>(k))->position(),
                       Vector3(10 + 2 * std::sin(a), 5 + 2 * std::cos(a), 1), what);
            // Facing outward: the child's up points away from the centre.
            ExpectNear(Child(static_cast<int>(k))->up(), Vector3(std::sin(a), std::cos(a), 0), what + " up");
        }
        // Ends this case's group at once. The ring pointer is invalid from here on, and the next
        // turn of the loop gets a new one from MakeTool.
        world.engine().DestroyImmediate(group);
    }
}

TEST_F(LayoutToolsTest, RingOffsetAndNoTurn) {
    auto* ring = MakeTool<SmartSetRoundPos>(2);
    ring->rotateOffset = 30;
    ring->SetRotatePos();
    // The second of two children stands halfway round. Clockwise is negative about z, so it faces
    // -180, and the offset of 30 brings it to -150. Signed is applied because the same turn may be
    // read back as 210.
    EXPECT_NEAR(Signed(Child(1)->localEulerAngles().z), -180 + 30, 1e-3f);
    ring->IsRotateToR = false;
    // With turning switched off, a rotation set by hand has to survive the run, so 12 must still
    // be there afterwards.
    Child(0)->SetLocalRotation(engine::Quaternion::Euler(0, 0, 12));
    ring->SetRotatePos();
    EXPECT_NEAR(Child(0)->localEulerAngles().z, 12, 1e-3f);
}

TEST_F(LayoutToolsTest, DoorPairsSlideApartAndEndTheirLapsTogether) {
    auto* doors = MakeTool<SmartSetDoorOpen>(4);
    for (int i = 0; i < 4; ++i) Child(i)->SetLocalPosition(Vector3(static_cast<float>(i), 1, 3));
    doors->Offset = 0.5f;
    doors->SetPos();
    // Children 0 and 1 form the first pair, 2 and 3 the second. Each pair starts 0.1 later than
    // the one before, and the end delay makes up the difference: 0 + 0.1 and 0.1 + 0 give both
    // pairs the same total.
    const float delays[] = {0, 0, 0.1f, 0.1f};
    const float ends[] = {0.1f, 0.1f, 0, 0};
    for (int i = 0; i < 4; ++i) {
        auto* m = Child(i)->gameObject()->GetComponent<AutoMove>();
        // Fatal on purpose, since the lines below dereference the mover. The size check further
        // down guards the two index reads in the same way.
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->delayTime, delays[i]) << i;
        EXPECT_FLOAT_EQ(m->enddelayTime, ends[i]) << i;
        ASSERT_EQ(m->posList.size(), 2u);
        // Even children slide to the negative side and odd ones to the positive side. Entry 0 of
        // the list is the open place and entry 1 the original one: child 1 gets x = 1.5, then 1.
        const float s = i % 2 == 1 ? 0.5f : -0.5f;
        EXPECT_EQ(m->posList[0], Vector2(static_cast<float>(i) + s, 1)) << i;
        EXPECT_EQ(m->posList[1], Vector2(static_cast<float>(i), 1)) << i;
        EXPECT_FALSE(m->LockX);
        // The axis the doors don't slide along is locked. The second run, with changeX off, swaps
        // the two locks.
        EXPECT_TRUE(m->LockY);
        EXPECT_FALSE(m->isClosePath);
        EXPECT_EQ(m->PosIndex, 0);
    }
    // Opened at the start along y; a second run fetches the same movers.
    doors->changeX = false;
    doors->isStartOpen = true;
    doors->SetPos();
    EXPECT_EQ(Child(1)->gameObject()->GetComponents<AutoMove>().size(), 1u);
    auto* m1 = Child(1)->gameObject()->GetComponent<AutoMove>();
    EXPECT_EQ(m1->PosIndex, 1);
    EXPECT_TRUE(m1->LockX);
    // Only y is offset, 1 + 0.5 for the odd door and 1 - 0.5 for the even one, while x and z keep
    // their values. This also shows that the first run left the doors at their closed places.
    ExpectNear(Child(1)->localPosition(), Vector3(1, 1.5f, 3), "door 1 open");
    ExpectNear(Child(0)->localPosition(), Vector3(0, 0.5f, 3), "door 0 open");
}

TEST_F(LayoutToolsTest, FanLeavesTheFirstBladeStillAndWidensTheOthers) {
    auto* fan = MakeTool<SmartSetAutoRotation>(3);
    fan->startRotation = 20;
    fan->Offset = 30;
    fan->rotateSpeed = 2;
    fan->SetPos();
    EXPECT_EQ(group->child(0)->GetComponent<AutoRotation>(), nullptr);
    // The blades start stacked on the same angle, and the spread comes later from the AutoRotation
    // components.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Child(i)->localEulerAngles().z, 20, 1e-3f);
    for (int i = 1; i < 3; ++i) {
        auto* r = group->child(static_cast<size_t>(i))->GetComponent<AutoRotation>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->IsYOYORotate);
        EXPECT_TRUE(r->IsWaitRotate);
        EXPECT_FLOAT_EQ(r->rotate, 2);
        // The sweep grows with the index, so blade 1 turns 30 and blade 2 turns 60, leaving
        // neighbours 30 apart when fanned out.
        EXPECT_FLOAT_EQ(r->MoveRoate, 30.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(r->YoyoRoate, 30.0f * static_cast<float>(i));
        // The factor 15 is Offset / rotateSpeed = 30 / 2. Blade 1 waits about 0.5 and blade 2
        // about 0.25, so the blade with the longer sweep pauses for less time.
        EXPECT_FLOAT_EQ(r->WaitRotateLastTime, 15.0f * 0.0166666f * static_cast<float>(3 - i));
    }
    // Without a speed the pause would be infinite: none is written, and the tool says so.
    engine::log::Capture capture;
    fan->rotateSpeed = 0;
    fan->SetPos();
    // The first run gave this blade a pause of about 0.25, so reading 0 shows that the old value
    // doesn't linger when the speed is taken away.
    EXPECT_FLOAT_EQ(group->child(2)->GetComponent<AutoRotation>()->WaitRotateLastTime, 0.0f);
    EXPECT_TRUE(capture.Contains("rotateSpeed is 0"));
}

TEST_F(LayoutToolsTest, EveryToolRemovesItselfOnItsFirstFrameInPlay) {
    group = world.Create("group");
    world.Create("child", group);
    group->AddComponent<SmartSetPos>()->XposOffset = 4;
    group->AddComponent<SmartSetGridPos>();
    group->AddComponent<SmartSetRoundPos>();
    group->AddComponent<SmartSetDoorOpen>();
    group->AddComponent<SmartSetAutoRotation>();
    group->AddComponent<SmartCopyPostionsToPath>();
    group->AddComponent<SmartCreateTileMap>();
    group->AddComponent<SmartSortTile>();
    group->AddComponent<SmartChangeHero>();
    // One step must be enough for all nine tools to remove themselves. The child is checked too,
    // because the door tool would have left an AutoMove on it had it run.
    world.Step();
    EXPECT_EQ(group->components().size(), 1u);  // the transform only
    EXPECT_EQ(group->child(0)->GetComponent<AutoMove>(), nullptr);  // no layout ran in play
    EXPECT_EQ(group->child(0)->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(LayoutToolsTest, TileSnapPutsTheRootAndItsDirectChildrenOnTheirTiles) {
    group = world.Create("map");
    // Keeps the map from waking while its tiles are still being set up, so the only placing comes
    // from the explicit CheckRootObject call.
    group->SetActive(false);
    auto* map = group->AddComponent<TileMap>();
    map->tileWidth = 2;
    auto* marker = world.Create("StartPos", group);
    // The marker is the origin of the grid. Tile (2, 3) with width 2 and the default height lands
    // at x = 1 + 2 * 2 = 5 and z = 1 + 3 = 4.
    marker->transform()->SetPosition(Vector3(1, 0, 1));
    auto* tile = world.Create("t", group)->AddComponent<TilePosSetting>();
    tile->tilePos = TilePos(2, 3);
    tile->tilePos.SetMap(map);
    // Has a map and a tile position like its parent, so what keeps it from being snapped is its
    // depth below the root.
    auto* deep = world.Create("deep", tile->gameObject())->AddComponent<TilePosSetting>();
    deep->tilePos.SetMap(map);
    deep->transform()->SetLocalPosition(Vector3(9, 9, 9));
    SmartSortTile::CheckRootObject(group);
    ExpectNear(tile->transform()->position(), Vector3(5, 0, 4), "tile");
    ExpectNear(deep->transform()->localPosition(), Vector3(9, 9, 9), "grandchild not snapped");
}

TEST_F(LayoutToolsTest, TriggerDataPathStringAndHelpers) {
    auto* trigger = world.Create("trigger")->AddComponent<TriggerData>();
    EXPECT_TRUE(trigger->IsEnable());
    trigger->SetIsEnable(false);
    EXPECT_FALSE(trigger->IsEnable());
    trigger->SetIsEnable(true);
    // Removal outranks the enable flag: the flag was switched back on just above, yet IsEnable
    // must now answer false.
    trigger->SetRemoved(true);
    EXPECT_FALSE(trigger->IsEnable());
    // The reference watches the object across the step, in which the removed trigger is destroyed.
    // The raw trigger pointer must not be used after that.
    engine::Ref<engine::SceneObject> held(trigger->gameObject());
    world.Step();
    EXPECT_FALSE(held);

    engine::log::Capture capture;
    auto* obj = world.Create("path");
    obj->transform()->SetPosition(Vector3(1, 1, 0));
    // Waypoints are written relative to the object at (1, 1), without z: (2, 1) becomes 1,0 and
    // (1.5, -1) becomes 0.5,-2.
    obj->AddComponent<engine::TweenPath>()->wps = {Vector3(2, 1, 0), Vector3(1.5f, -1, 4)};
    auto* ps = obj->AddComponent<PathString>();
    world.Step();
    EXPECT_EQ(ps->pathString, "1,0,0.5,-2");
    EXPECT_TRUE(capture.Contains("pathString=1,0,0.5,-2"));
    // Without a TweenPath on the object there are no points to write, and the string stays empty.
    auto* bare = world.Create("bare")->AddComponent<PathString>();
    world.Step();
    EXPECT_EQ(bare->pathString, "");
    EXPECT_TRUE(capture.Contains("pathString="));

    SmartCodeHelper::SetScale(obj, 3);
    EXPECT_EQ(obj->transform()->localScale(), Vector3(3, 3, 3));
    // A null object has to be tolerated; the check is simply that the call returns.
    SmartCodeHelper::SetScale(nullptr, 3);
    EXPECT_EQ(SmartCodeHelper::PlayEffect("no/such/effect", Vector2(1, 2)), nullptr);
    EXPECT_TRUE(capture.Contains("wrong prefab path:"));
    auto* gp = world.Create("mark")->AddComponent<GizmosPoint>();
    EXPECT_FLOAT_EQ(gp->Color.a, 1.0f);
    EXPECT_EQ(gp->Type, GizmosPointType::Sphere);
}

// Reads in binary mode so that comparisons cover line endings as well. A file that can't be opened
// gives an empty string, which is why callers assert that the text isn't empty before using it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(LayoutToolsTest, AuthoringCommandRewritesTheFixtureAsExpectedAndIsStable) {
    const std::string dir = std::string(LIFESPAN_SOURCE_DIR) + "/tests/tiles/fixtures/";
    const std::string in = ReadFile(dir + "layout_in.json");
    const std::string want = ReadFile(dir + "layout_expected.json");
    ASSERT_FALSE(in.empty());
    ASSERT_FALSE(want.empty());
    LayoutResult r = LayoutDocumentText("layout_in.json", in);
    // The message reads the first error only if there is one, as front() on an empty vector is
    // undefined.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_EQ(r.toolsRun, 5);
    EXPECT_EQ(r.text, want);
    // Laying out a laid-out file again changes nothing.
    LayoutResult again = LayoutDocumentText("layout_expected.json", want);
    // Starting from the expected text checks stability apart from the first run. The count is
    // tested as well as the text, because a tiny float change could round to the same digits and
    // still be counted as a change.
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.text, want);
    EXPECT_EQ(again.objectsChanged, 0);
}

// A ring as the command wrote it: its sines and cosines give back the same four decimals (only float noise
// apart), so a second run reports no object as changed.
TEST_F(LayoutToolsTest, ALaidOutRingCountsNothingChanged) {
    const std::string text = ReadFile(std::string(LIFESPAN_SOURCE_DIR) + "/tests/tiles/fixtures/layout_ring_laid_out.json");
    ASSERT_FALSE(text.empty());
    LayoutResult r = LayoutDocumentText("layout_ring_laid_out.json", text);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.objectsChanged, 0);
}

TEST_F(LayoutToolsTest, AuthoringCommandRefusesBrokenDocuments) {
    // The error is a fragment looked for inside the first reported message, so the rest of the
    // wording may change freely.
    struct Case {
        const char* text;
        const char* error;
    };
    // The cases fail at successive depths: text that doesn't parse, a document with a wrong kind,
    // and a valid template that names an unregistered component.
    for (const Case c : {Case{"{ not json", "not a JSON object"},
                         Case{R"({"kind": "material"})", "must be \"template\" or \"scene\""},
                         Case{R"({"kind": "template", "root": {"components": [{"type": "NoSuchThing"}]}})",
                              "unknown component type"}}) {
        LayoutResult r = LayoutDocumentText("broken.json", c.text);
        EXPECT_FALSE(r.ok) << c.text;
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_NE(r.errors.front().find(c.error), std::string::npos) << r.errors.front();
    }
}

}  // namespace

namespace {

// Children that come with a nested template have no node of their own: their new
// places go into the template node's overrides, and a second run changes nothing.
TEST(TemplateLayout, ChildrenOfANestedTemplateAreWrittenAsOverrides) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    const fs::path root = fs::temp_directory_path() / ("lifespan-layout-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "parts");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the world needs it.
    std::ofstream(root / "parts/pair.json")
        << R"({"kind": "template", "root": {"name": "pair", "children": [{"name": "A"}, {"name": "B"}]}})";
    {
        // The world gets the temporary directory as its root, so "parts/pair" resolves to the file
        // written above. The inner scope ends the world before that directory is deleted.
        engine::testing::TestWorld world(engine::testing::TestWorldOptions{0.02f, 0.02f, root.string()});
        RegisterComponentsTypes();
        RegisterTilesTypes();
        const std::string in = R"({
  "kind": "template",
  "root": {
    "name": "Holder",
    "children": [
      {
        "template": "parts/pair",
        "components": [
          {
            "type": "SmartSetPos",
            "XposOffset": 2
          }
        ],
        "children": [
          {
            "name": "C"
          }
        ]
      }
    ]
  }
}
)";
        LayoutResult r = LayoutDocumentText("holder.json", in);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        auto doc = nlohmann::ordered_json::parse(r.text);
        const auto& node = doc["root"]["children"][0];
        // The template's own children come before the added one, giving the order A, B, C. With an
        // offset of 2, B goes to 2 and C to 4. B has no node here and needs an override, while C's
        // position goes straight into its node.
        EXPECT_EQ(node["overrides"]["B"]["position"], nlohmann::ordered_json::parse("[2, 0, 0]"));
        EXPECT_FALSE(node["overrides"].contains("A"));  // not moved
        EXPECT_EQ(node["children"][0]["position"], nlohmann::ordered_json::parse("[4, 0, 0]"));
        LayoutResult again = LayoutDocumentText("holder.json", r.text);
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.text, r.text);
        EXPECT_EQ(again.objectsChanged, 0);
    }
    fs::remove_all(root);
}

}  // namespace

namespace {

// A hand-written file keeps its short arrays on one line: only the moved child's line changes.
TEST(TemplateLayout, OneLineArraysStayOnOneLine) {
    engine::testing::TestWorld world;
    RegisterComponentsTypes();
    RegisterTilesTypes();
    const std::string in = R"({
  "kind": "template",
  "root": {
    "name": "Fence",
    "position": [0, 2.5, -3],
    "components": [{"type": "SmartSetPos", "XposOffset": 1.5}],
    "children": [
      {"name": "A", "position": [0, 0, 0]},
      {"name": "B", "position": [9, 9, 9], "scale": [1, 2, 1]}
    ]
  }
}
)";
    // Objects open out to one key per line, while arrays of numbers stay on one line. B moves to 1
    // * 1.5 = 1.5 and keeps its scale.
    const std::string want = R"({
  "kind": "template",
  "root": {
    "name": "Fence",
    "position": [0, 2.5, -3],
    "components": [
      {
        "type": "SmartSetPos",
        "XposOffset": 1.5
      }
    ],
    "children": [
      {
        "name": "A",
        "position": [0, 0, 0]
      },
      {
        "name": "B",
        "position": [1.5, 0, 0],
        "scale": [1, 2, 1]
      }
    ]
  }
}
)";
    LayoutResult r = LayoutDocumentText("fence.json", in);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_EQ(r.text, want);
    // A was already at its place, index 0 times the offset, so B alone counts as changed.
    EXPECT_EQ(r.objectsChanged, 1);
}

}  // namespace
