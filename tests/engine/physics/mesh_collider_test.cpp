// MeshCollider reading its mesh from the object's MeshFilter.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

struct MeshColliderTest : ::testing::Test {
    testing::TestWorld world;
    // Straight down from above the origin: a unit cube is hit at y = 0.5, the plane at y = 0.
    float DownHitDistance() {
        RaycastHit hit;
        if (!Physics::Raycast({0, 5, 0}, Vector3::down(), hit)) return -1.0f;
        return hit.distance;
    }
};

TEST_F(MeshColliderTest, TakesTheFilterMeshAndFollowsItsChanges) {
    SceneObject* o = world.Create("prop");
    auto* filter = o->AddComponent<MeshFilter>();
    filter->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    auto* mc = o->AddComponent<MeshCollider>();
    EXPECT_EQ(mc->SourceMesh(), filter->sharedMesh.get());
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 1u);
    EXPECT_NEAR(DownHitDistance(), 4.5f, 1e-3f);

    filter->sharedMesh = Mesh::Primitive(PrimitiveType::Plane);
    world.Step();  // seen before the next physics step
    EXPECT_NEAR(DownHitDistance(), 5.0f, 1e-3f);

    // Given vertices win over any mesh: a triangle at y = 2.
    mc->SetMesh({{-1, 2, -1}, {1, 2, -1}, {0, 2, 1}}, {0, 1, 2});
    EXPECT_EQ(mc->SourceMesh(), nullptr);
    EXPECT_NEAR(DownHitDistance(), 3.0f, 1e-3f);
}

TEST_F(MeshColliderTest, AFilterAddedLaterOrAnExplicitMeshBringsItIn) {
    log::Capture cap;
    SceneObject* o = world.Create("late");
    auto* mc = o->AddComponent<MeshCollider>();
    EXPECT_TRUE(cap.Contains("no vertices"));
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0u);
    EXPECT_LT(DownHitDistance(), 0.0f);
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    world.Step();
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 1u);
    EXPECT_NEAR(DownHitDistance(), 4.5f, 1e-3f);

    // The collider's own mesh asset beats the filter's.
    mc->SetSharedMesh(Mesh::Primitive(PrimitiveType::Plane));
    EXPECT_NEAR(DownHitDistance(), 5.0f, 1e-3f);
    // The filter losing its mesh does not matter then; the collider losing its own falls back.
    o->GetComponent<MeshFilter>()->sharedMesh = nullptr;
    world.Step();
    EXPECT_NEAR(DownHitDistance(), 5.0f, 1e-3f);
    mc->SetSharedMesh(nullptr);
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0u);
    EXPECT_LT(DownHitDistance(), 0.0f);
}

TEST_F(MeshColliderTest, OnADynamicBodyTheFilterMeshIsAHull) {
    SceneObject* o = world.Create("falling");
    o->transform()->SetPosition({0, 0, 0});
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Sphere);
    o->AddComponent<MeshCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    EXPECT_NEAR(DownHitDistance(), 4.5f, 2e-2f);  // the sphere's top, approximated by its vertices
}

}  // namespace
}  // namespace engine
