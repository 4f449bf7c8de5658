/*
 * Checks the 2D side of physics: point, ray and shape queries, trigger calls on falling bodies,
 * and the mouse calls sent by picking. The fixture places boxes in the x-y plane, and most tests
 * query them straight away, because new colliders are visible without a step. Listeners share the
 * fixture's log and need their pointer to it set before the first call reaches them. The picking
 * test also uses a 3D collider, since one pick function serves both kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class Log2D : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter2D(Collider2D* o) override { out->push_back(GetName() + ":Enter:" + o->GetName()); }
    // Stays are counted and not logged, because their number depends on how many steps the overlap
    // lasts, while enter and exit are expected exactly once.
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
    void OnTriggerExit2D(Collider2D* o) override { out->push_back(GetName() + ":Exit:" + o->GetName()); }
    int stays = 0;
};

/// Records mouse calls as "<object>:<call>".
class MouseLog : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    void OnMouseDown() override { out->push_back(GetName() + ":Down"); }
    void OnMouseUp() override { out->push_back(GetName() + ":Up"); }
    void OnMouseUpAsButton() override { out->push_back(GetName() + ":Click"); }
};

class Physics2DTest : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<std::string> log;

    SceneObject* Box(const std::string& name, Vector2 pos, Vector2 size = {1, 1}, int layer = 0) {
        SceneObject* o = world.Create(name);
        o->layer = layer;
        o->transform()->SetPosition(Vector3(pos.x, pos.y, 0));
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }
    // Keeps the order of the query result, so comparing with a list also checks the order.
    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->GetName());
        return out;
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(Physics2DTest, OverlapPointFindsEveryColliderAtThePoint) {
    Box("a", {0, 0}, {2, 2});
    Box("b", {1, 0}, {2, 2}, LayerMask::NameToLayer("item"));
    SceneObject* c = world.Create("c");
    c->transform()->SetPosition({5, 5, 3});  // z plays no part
    c->AddComponent<CircleCollider2D>()->SetRadius(1.0f);

    // a covers x from -1 to 1 and b from 0 to 2, so x = 0.5 lies in both and x = -0.5 only in a.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.5f, 0})), (V{"a", "b"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0})->GetName(), "a");
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-0.5f, 0})), (V{"a"}));
    // 0.7 from the centre of a circle of radius 1. The point on the next line is 0.8 off on both
    // axes, which is about 1.13 away and so outside.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({5.7f, 5.0f})), (V{"c"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({5.8f, 5.8f}).empty());  // inside the box of the circle only
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.5f, 0}, LayerMask::GetMask("item"))), (V{"b"}));
    EXPECT_EQ(Physics2D::OverlapPoint({50, 50}), nullptr);

    // A rotated box: the corner direction reaches further.
    SceneObject* d = Box("d", {10, 0}, {2, 2});
    d->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
    world.Step();
    // Turned by 45 degrees, the box reaches sqrt(2), about 1.41, along x, so an offset of 1.3 is
    // inside. The offset (0.9, 0.9) would be inside the unturned box, but its sum of 1.8 exceeds
    // 1.41.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({11.3f, 0})), (V{"d"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({10.9f, 0.9f}).empty());
}

TEST_F(Physics2DTest, RaycastHitsTheNearestAndAllInOrder) {
    Box("near", {3, 0});
    Box("far", {6, 0});
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetName(), "near");
    // The near face is at 3 - 0.5 = 2.5. This is also why the ray limited to 2.0 further down
    // finds nothing.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    auto all = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider->GetName(), "far");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    // Starting inside a collider hits it at distance 0.
    hit = Physics2D::Raycast({3, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetName(), "near");
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(Physics2DTest, ColliderCastFillsTheHitBufferNearestFirst) {
    SceneObject* mover = Box("mover", {0, 0});
    Box("wall1", {4, 0});
    Box("wall2", {8, 0}, {1, 4});
    Box("above", {4, 5});
    std::array<RaycastHit2D, 16> hits{};
    auto* c = mover->GetComponent<BoxCollider2D>();
    int n = c->Cast({1, 0}, hits);
    // The mover's own collider is not reported, and the box at y = 5 lies outside the swept band
    // from -0.5 to 0.5.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->GetName(), "wall1");
    // The distance is how far the mover travels until its face touches: from 0.5 to 3.5 is 3.0.
    // The point is on the wall that was hit.
    EXPECT_NEAR(hits[0].distance, 3.0f, 0.02f);
    EXPECT_NEAR(hits[0].point.x, 3.5f, 0.02f);
    EXPECT_EQ(hits[1].collider->GetName(), "wall2");
    // The buffer bounds the count; the distance bounds the reach.
    std::array<RaycastHit2D, 1> one{};
    EXPECT_EQ(c->Cast({1, 0}, one), 1);
    EXPECT_EQ(c->Cast({1, 0}, hits, 2.0f), 0);
    // Straight up, the sweep covers x from -0.5 to 0.5, while the box above starts at x = 3.5.
    EXPECT_EQ(c->Cast({0, 1}, hits), 0);
}

TEST_F(Physics2DTest, BodiesFallTriggersCallAndUnsimulatedBodiesTakeNoPart) {
    SceneObject* ball = world.Create("ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* rb = ball->AddComponent<Rigidbody2D>();
    SceneObject* zone = Box("zone", {0, 0}, {4, 1});
    zone->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* l = zone->AddComponent<Log2D>();
    l->out = &log;
    auto* lb = ball->AddComponent<Log2D>();
    lb->out = &log;

    // The ball touches the zone between y = 1 and y = -1, half the zone's height plus its own
    // radius on each side. Ending below -5 therefore means that both enter and exit have happened.
    world.StepSeconds(2.0f);
    EXPECT_LT(ball->transform()->position().y, -5.0f);  // fell through the trigger
    EXPECT_EQ(std::count(log.begin(), log.end(), "zone:Enter:ball"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "zone:Exit:ball"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ball:Enter:zone"), 1);
    EXPECT_GT(l->stays, 0);
    EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->attachedRigidbody(), rb);

    float y = ball->transform()->position().y;
    rb->SetSimulated(false);
    world.Step(10);
    // An exact comparison is right here, because an unsimulated body must not have its position
    // written at all.
    EXPECT_EQ(ball->transform()->position().y, y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), nullptr);
    rb->SetSimulated(true);
    // The body is back in queries at once, without a step.
    EXPECT_EQ(Physics2D::OverlapPoint({0, y})->GetName(), "ball");
}

TEST_F(Physics2DTest, InactiveObjectsLeaveTheWorldAndReturn) {
    SceneObject* a = Box("a", {0, 0});
    a->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    a->SetActive(true);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    // Only the collider is switched off; its object stays active, and the query must miss it all
    // the same.
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(Physics2DTest, PickSendsMouseDownUpAndClickToColliders) {
    SceneObject* button = Box("button", {0, 0});
    button->AddComponent<MouseLog>()->out = &log;
    SceneObject* cube = world.Create("cube");
    cube->transform()->SetPosition({5, 0, 0});
    cube->AddComponent<BoxCollider>();
    cube->AddComponent<MouseLog>()->out = &log;

    const Ray onButton({0, 0, -10}, Vector3::forward());
    const Ray onCube({5, 0, -10}, Vector3::forward());
    const Ray onNothing({20, 0, -10}, Vector3::forward());
    // A pick on Down remembers what was pressed, and the following Up is matched against it. The
    // click comes after the up call, and only if the second ray hits the pressed object again.
    PhysicsPick(onButton, PickPhase::Down);
    PhysicsPick(onButton, PickPhase::Up);
    EXPECT_EQ(log, (V{"button:Down", "button:Up", "button:Click"}));
    log.clear();
    // Released elsewhere: an up call, no click.
    PhysicsPick(onCube, PickPhase::Down);
    PhysicsPick(onNothing, PickPhase::Up);
    EXPECT_EQ(log, (V{"cube:Down", "cube:Up"}));
    log.clear();
    PhysicsPick(onNothing, PickPhase::Down);
    // Nothing was pressed, so the release over the button belongs to no press and sends neither an
    // up call nor a click.
    PhysicsPick(onButton, PickPhase::Up);
    EXPECT_TRUE(log.empty());
}
