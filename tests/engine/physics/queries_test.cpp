/*
 * Checks 3D scene queries, the layer name table and the type information of the physics
 * components. The query tests place shapes at known distances and compare hits with values worked
 * out from their sizes, including which changes show at once and which need a step or a sync. The
 * layer tests load name tables from files; those names are shared by the whole process, so their
 * fixture puts the built-in ones back after each test. The last test looks up component types by
 * name and clones a collider through its type information.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class Queries : public ::testing::Test {
protected:
    TestWorld world;
    SceneObject* near_ = nullptr;
    SceneObject* mid_ = nullptr;
    SceneObject* far_ = nullptr;

    SceneObject* Box(const std::string& name, Vector3 pos, bool trigger = false, int layer = 0) {
        SceneObject* o = world.Create(name);
        o->layer = layer;
        o->transform()->SetPosition(pos);
        o->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
        return o;
    }
    /// Three unit boxes on the +z axis: a trigger at 2, a "wall" at 4, a plain one at 6.
    void Row() {
        // The faces towards the origin lie at z = 1.5, 3.5 and 5.5, and the distance limits used
        // in the tests fall between these values.
        near_ = Box("near", {0, 0, 2}, true);
        mid_ = Box("mid", {0, 0, 4}, false, LayerMask::NameToLayer("wall"));
        far_ = Box("far", {0, 0, 6});
    }
    // Keeps the order of the hits, so the comparisons also check that they are sorted from near to
    // far.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits)
            out.push_back(h.collider->GetName());
        return out;
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(Queries, RaycastFirstHitAndAllHits) {
    Row();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->GetName(), "near");  // triggers are hit by default
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Without a body, the hit reports the transform of the collider's own object and an empty
    // rigidbody.
    EXPECT_EQ(hit.transform.get(), near_->transform());
    EXPECT_FALSE(hit.rigidbody);

    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward())), (V{"near", "mid", "far"}));
    // The distance limit cuts the list; a ray pointing away finds nothing.
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward(), 4.0f)), (V{"near", "mid"}));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::back(), hit));
    // A zero direction gives no ray and counts as a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit));
    // The nearest face is 1.5 away, beyond the limit of 1.0.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 1.0f));
}

TEST_F(Queries, LayerMasksAndTriggerOption) {
    Row();
    // One row per combination of mask, trigger option and global setting. The names in expect must
    // be listed from near to far.
    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction q;
        bool globalTriggers;
        V expect;
    };
    const int wall = LayerMask::GetMask("wall");
    const std::vector<Case> cases = {
        {"default",
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         true,
         {"near", "mid", "far"}},
        {"ignore triggers",
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore,
         true,
         {"mid", "far"}},
        {"global off",
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         false,
         {"mid", "far"}},
        {"collide overrides global",
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Collide,
         false,
         {"near", "mid", "far"}},
        {"wall only", wall, QueryTriggerInteraction::UseGlobal, true, {"mid"}},
        {"all but wall", ~wall, QueryTriggerInteraction::UseGlobal, true, {"near", "far"}},
        {"nothing", 0, QueryTriggerInteraction::UseGlobal, true, {}},
    };
    for (const Case& c : cases) {
        // This setting is global and outlives the loop. Each row sets it before its own queries,
        // and the last row sets it to true, so keep a row with true at the end.
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        EXPECT_EQ(
            Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward(), Mathf::Infinity, c.mask, c.q)),
            c.expect)
            << c.what;
        RaycastHit hit;
        bool got = Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, Mathf::Infinity, c.mask, c.q);
        // The single ray must agree with the full list: a hit exactly when the list is not empty,
        // and then its first entry. It is an ASSERT because front() below needs a list that is not
        // empty.
        ASSERT_EQ(got, !c.expect.empty()) << c.what;
        if (got) {
            EXPECT_EQ(hit.collider->GetName(), c.expect.front()) << c.what;
        }
    }
}

TEST_F(Queries, IgnoreRaycastLayerIsSkippedByDefault) {
    // Layer 2 is "Ignore Raycast" in the built-in table. The default mask leaves it out, while
    // AllLayers includes it.
    Box("hidden", {0, 0, 2}, false, 2);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, Physics::AllLayers));
}

TEST_F(Queries, DisabledCollidersAreNotHitAndReturnWhenEnabled) {
    Row();
    auto* c = mid_->GetComponent<BoxCollider>();
    c->SetEnabled(false);
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward())), (V{"near", "far"}));
    // While disabled, the collider has no shape in the world, and its bounds collapse to size
    // zero.
    EXPECT_EQ(c->bounds().size(), Vector3::zero());
    c->SetEnabled(true);
    // The box returns to its place by distance and not to the end of the list, although it was
    // enabled last.
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward())), (V{"near", "mid", "far"}));
}

TEST_F(Queries, NewCollidersAreSeenAtOnceMovedOnesAfterTheStep) {
    // Placed after it was added (as an instantiated template is): seen by the next query.
    SceneObject* o = Box("late", {0, 0, 0});
    o->transform()->SetPosition({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    // The front face is at 3 - 0.5 = 2.5. At the position the box had when its collider was added,
    // the hit would be at -0.5.
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    world.Step();
    o->transform()->SetPosition({0, 0, 8});
    world.Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.point.z, 7.5f, 1e-3f);
    // Scale and size changes rebuild the shape.
    o->transform()->SetLocalScale({1, 1, 4});
    // Passes the changed transform to the physics world without advancing time. With a z scale of
    // 4 the half depth is 2, so the front face moves to 8 - 2 = 6.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.point.z, 6.0f, 1e-3f);
    // A size change needs neither a step nor a sync. The depth is 0.5 times the scale of 4, which
    // is 2, so the front face is at 7 and the bounds measure 2 along z.
    o->GetComponent<BoxCollider>()->SetSize({1, 1, 0.5f});
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.point.z, 7.0f, 1e-3f);
    EXPECT_NEAR(o->GetComponent<BoxCollider>()->bounds().size().z, 2.0f, 1e-3f);
}

TEST_F(Queries, ShapesOverlapSphereSphereCastAndColliderRaycast) {
    SceneObject* ball = world.Create("ball");
    ball->transform()->SetPosition({3, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
    SceneObject* pill = world.Create("pill");
    pill->transform()->SetPosition({-3, 0, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->SetHeight(4.0f);
    SceneObject* hull = world.Create("hull");
    hull->transform()->SetPosition({0, 0, 5});
    std::vector<Vector3> corners;
    // The three low bits of i choose the signs of x, y and z, which gives each corner of a cube of
    // side 2 once. For example, i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    // No indices are passed, so the corners form a convex shape. It spans z from 4 to 6.
    hull->AddComponent<MeshCollider>()->SetMesh(corners);

    auto names = [](const std::vector<Collider*>& cs) {
        V out;
        for (auto* c : cs)
            out.push_back(c->GetName());
        // Sorted by name so that the comparisons do not depend on the order in which an overlap
        // query finds the colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The ball's centre is 1.5 away and the radii add up to 1.6, so the two just overlap.
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f)), (V{"ball"}));
    // The ball starts 2 units from the origin. The pill's centre is 3 away and its radius is left
    // at the default, which has to exceed 0.4 for this to hold. The hull starts at 4 and is out of
    // reach.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f)), (V{"ball", "pill"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 10, 0}, 1.0f)), V{});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->GetName(), "pill");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);  // capsule of height 4 along y
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, Vector3::back(), hit));
    EXPECT_EQ(hit.collider->GetName(), "hull");
    EXPECT_NEAR(hit.point.z, 6.0f, 1e-3f);

    ASSERT_TRUE(Physics::SphereCast({3, 10, 0}, 0.5f, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->GetName(), "ball");
    // The distance is measured along the path of the sphere's centre. It touches when the centres
    // are 1 + 0.5 = 1.5 apart, so it travels 10 - 1.5 = 8.5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-2f);

    // A collider's own ray test ignores everything else.
    auto* sc = ball->GetComponent<SphereCollider>();
    EXPECT_TRUE(sc->Raycast(Ray({10, 0, 0}, Vector3::left()), hit, 100));
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-3f);
    // This ray passes at y = 5, well above the ball, whose top is at y = 1.
    EXPECT_FALSE(sc->Raycast(Ray({-10, 5, 0}, Vector3::right()), hit, 100));
    Bounds b = sc->bounds();
    EXPECT_EQ(b.center, Vector3(3, 0, 0));
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-3f);
}

TEST_F(Queries, MeshColliderWithoutVerticesStaysOutUntilItGetsAMesh) {
    // Must exist before the component is added, because the message is logged while it is being
    // added.
    log::Capture cap;
    SceneObject* o = world.Create("mesh");
    auto* mc = o->AddComponent<MeshCollider>();
    EXPECT_TRUE(cap.Contains("no vertices"));
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0u);
    // A static concave mesh: one triangle in the x-y plane at z = 0.
    mc->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider.get(), mc);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // At y = 0.9 the triangle only reaches x = 0.05, so the point (0.9, 0.9) lies inside its
    // bounding box but outside the triangle itself.
    EXPECT_FALSE(Physics::Raycast({0.9f, 0.9f, -5}, Vector3::forward(), hit));
}

// ------------------------------------------------------------------ layers

class Layers : public ::testing::Test {
protected:
    // LoadNames changes a table that is shared by the process. Without this, later tests would
    // look up layers by the names loaded here.
    void TearDown() override { LayerMask::ResetNames(); }
    std::string Temp(const std::string& text) {
        std::string path = ::testing::TempDir() + "layers_test.json";
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // written and closed before the path is returned. Each call overwrites the same file.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(Layers, NamesMasksAndTheBuiltInTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("year"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "year"), 1 | (1 << 8));
    // An unknown name adds no bit to the mask and does not spoil the others.
    EXPECT_EQ(LayerMask::GetMask("year", "nope"), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask({}), 0);
}

TEST_F(Layers, ResourceFileMatchesTheBuiltInTable) {
    // Read before the file is loaded, because loading replaces the names this list has to be
    // compared with. A change to the built-in table has to be made in the file as well.
    std::vector<std::string> builtIn;
    for (int i = 0; i < 32; ++i)
        builtIn.push_back(LayerMask::LayerToName(i));
    ASSERT_TRUE(LayerMask::LoadNames(std::string(LIFESPAN_RESOURCES_DIR) + "/settings/layers.json"));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(LayerMask::LayerToName(i), builtIn[static_cast<size_t>(i)]) << i;
}

TEST_F(Layers, LoadReplacesNamesAndBrokenFilesKeepThem) {
    ASSERT_TRUE(LayerMask::LoadNames(
        Temp(R"({"layers": [{"index": 0, "name": "Default"}, {"index": 20, "name": "coins"}]})")));
    EXPECT_EQ(LayerMask::NameToLayer("coins"), 20);
    // Loading replaces the whole table and does not merge: "year" is not in the file, so it is
    // gone.
    EXPECT_EQ(LayerMask::NameToLayer("year"), -1);

    // In order: no JSON, layers not a list, an index outside 0 to 31, a name without characters,
    // an index used twice, a name used twice, and an index given as text.
    const std::vector<std::string> broken = {
        "{not json",
        R"({"layers": 3})",
        R"({"layers": [{"index": 40, "name": "x"}]})",
        R"({"layers": [{"index": 1, "name": ""}]})",
        R"({"layers": [{"index": 1, "name": "a"}, {"index": 1, "name": "b"}]})",
        R"({"layers": [{"index": 1, "name": "a"}, {"index": 2, "name": "a"}]})",
        R"({"layers": [{"index": "1", "name": "a"}]})",
    };
    for (const std::string& text : broken) {
        log::Capture cap;
        std::string err;
        // A file is taken as a whole or not at all. In the rows with duplicates the first entry is
        // fine by itself, yet it must not come into force. The reason goes both to err and to the
        // log.
        EXPECT_FALSE(LayerMask::LoadNames(Temp(text), &err)) << text;
        EXPECT_FALSE(err.empty()) << text;
        EXPECT_TRUE(cap.Contains("layers:")) << text;
        EXPECT_EQ(LayerMask::NameToLayer("coins"), 20) << text;  // the names in force stay
    }
    log::Capture cap;
    // The error argument is optional; the log then still names the file.
    EXPECT_FALSE(LayerMask::LoadNames("/nonexistent/layers.json"));
    EXPECT_TRUE(cap.Contains("/nonexistent/layers.json"));
}

// ------------------------------------------------------------------ reflection

TEST(PhysicsTypes, RegisteredWithTheirFieldsAndClonedBySettings) {
    TestWorld world;
    // The lookup is by text, so renaming a component or one of its fields must keep these strings
    // valid or change them here too.
    for (const char* name :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "WheelCollider", "Rigidbody",
          "BoxCollider2D", "CircleCollider2D", "Rigidbody2D"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    const TypeInfo* box = TypeRegistry::Find("BoxCollider");
    for (const char* f : {"isTrigger", "center", "size"})
        EXPECT_NE(box->FindField(f), nullptr) << f;
    const TypeInfo* rb = TypeRegistry::Find("Rigidbody");
    for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"})
        EXPECT_NE(rb->FindField(f), nullptr) << f;

    SceneObject* o = world.Create("o");
    auto* c = o->AddComponent<BoxCollider>();
    c->SetSize({2, 3, 4});
    c->SetIsTrigger(true);
    // The clone is made through the type information and owned by copy, so cc is valid only as
    // long as copy lives. The cast is correct because box describes BoxCollider.
    auto copy = box->clone(*c);
    auto* cc = static_cast<BoxCollider*>(copy.get());
    EXPECT_EQ(cc->size(), Vector3(2, 3, 4));
    EXPECT_TRUE(cc->isTrigger());
    EXPECT_EQ(cc->part(), nullptr);  // the copy is not in the world until enabled
}
