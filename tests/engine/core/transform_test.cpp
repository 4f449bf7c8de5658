/*
 * Exercises the scene hierarchy through a test world: conversion between local and world
 * placement, reparenting, lookups by name, tag and type, and the order of the scene's root list.
 * Most tests build a small parent chain, change it through the transform setters, then compare
 * what the getters report with hand-worked values or with a rebuild from the local values.
 * Transform changes can be read back at once, while a deferred Destroy needs a Step of the world
 * before lookups stop finding the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/objects.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The framework constructs a new fixture for each test, so every test starts with its own world
// and can reuse names such as A and B.
class Transforms : public ::testing::Test {
protected:
    engine::testing::TestWorld world;
};
}  // namespace

TEST_F(Transforms, LocalWorldRoundTripsUnderRotatedScaledParents) {
    SceneObject* a = world.Create("A");
    SceneObject* b = world.Create("B", a);
    SceneObject* c = world.Create("C", b);
    a->transform()->SetLocalPosition({1, 2, 3});
    a->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    a->transform()->SetLocalScale({2, 2, 2});
    b->transform()->SetLocalPosition({0, 0, 1});
    b->transform()->SetLocalRotation(Quaternion::Euler(30, 0, 10));
    b->transform()->SetLocalScale({1, 3, 0.5f});
    // +z of A is world +x, scaled by 2.
    ExpectNear(b->transform()->position(), {3, 2, 3});
    const Vector3 points[] = {{0, 0, 0}, {1, -2, 5}, {-3, 0.5f, 0.25f}};
    for (Vector3 p : points) {
        // The parents combine rotation with unequal scales, so this round trip fails if the
        // inverse applies them in the wrong order.
        ExpectNear(c->transform()->InverseTransformPoint(c->transform()->TransformPoint(p)), p, 1e-3f);
        // The setter takes a world position, so it has to be carried back through the rotated and
        // scaled parents before it is kept as a local one.
        c->transform()->SetPosition(p);
        ExpectNear(c->transform()->position(), p, 1e-3f);
    }
    Quaternion want = Quaternion::Euler(10, 20, 30);
    c->transform()->SetRotation(want);
    EXPECT_TRUE(c->transform()->rotation() == want);
    // Directions follow rotation only. If the parents' scales leaked in, the result would no
    // longer match the plain rotated vector.
    ExpectNear(c->transform()->TransformDirection(Vector3::forward()), want * Vector3::forward());
    // Moving the root moves the cached world values of the whole subtree.
    Vector3 before = c->transform()->position();
    // The root has no parent, so its shift from x = 1 to x = 11 reaches the leaf as exactly +10 in
    // world x, whatever the scales below it.
    a->transform()->SetLocalPosition({11, 2, 3});
    ExpectNear(c->transform()->position(), before + Vector3(10, 0, 0), 1e-3f);
}

TEST_F(Transforms, SetParentKeepsWorldOrLocalPlacement) {
    SceneObject* p = world.Create("P");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    SceneObject* kept = world.Create("Kept");
    kept->transform()->SetPosition({1, 2, 3});
    // With true the world placement is kept and the local one is recomputed: (1,2,3) - (10,0,0) =
    // (-9,2,3), and undoing the half turn about y gives (9,2,-3).
    kept->transform()->SetParent(p->transform(), true);
    ExpectNear(kept->transform()->position(), {1, 2, 3});
    ExpectNear(kept->transform()->localPosition(), {9, 2, -3});
    SceneObject* local = world.Create("Local");
    local->transform()->SetPosition({1, 2, 3});
    // With false the local values stay and the world placement changes: the half turn makes
    // (1,2,3) into (-1,2,-3), and adding the parent's (10,0,0) gives (9,2,-3).
    local->transform()->SetParent(p->transform(), false);
    ExpectNear(local->transform()->localPosition(), {1, 2, 3});
    ExpectNear(local->transform()->position(), {9, 2, -3});
    EXPECT_EQ(p->transform()->childCount(), 2);
    EXPECT_EQ(p->transform()->GetChild(1), local->transform());
    local->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), local->transform());
    // Back to the root of the active scene.
    kept->transform()->SetParent(nullptr);
    // The call above omits the second argument, and the unchanged world position below shows that
    // the default is to keep world placement.
    EXPECT_EQ(kept->transform()->parent(), nullptr);
    ExpectNear(kept->transform()->position(), {1, 2, 3});
    EXPECT_EQ(world.engine().FindActive("Kept"), kept);
    // A parent cannot become its own descendant.
    p->transform()->SetParent(local->transform());
    // The request is ignored and the parent stays null. Accepting it would close a loop, and walks
    // up the parent chain would never reach a root.
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

TEST_F(Transforms, FindByNameAndPathIncludesInactiveChildren) {
    SceneObject* canvas = world.Create("Canvas");
    SceneObject* panel = world.Create("Panel", canvas);
    SceneObject* logo = world.Create("logo", panel);
    // The logo's own active flag is untouched; it becomes inactive in the hierarchy through its
    // parent, and Transform::Find still has to reach it.
    panel->SetActive(false);
    EXPECT_EQ(canvas->transform()->Find("Panel/logo"), logo->transform());
    EXPECT_EQ(canvas->transform()->Find("Panel"), panel->transform());
    EXPECT_EQ(canvas->transform()->Find("logo"), nullptr);  // only direct children by name
    EXPECT_EQ(world.engine().FindActive("Canvas/Panel"),
              nullptr);  // the global find sees active objects only
    panel->SetActive(true);
    EXPECT_EQ(world.engine().FindActive("Canvas/Panel"), panel);
    // Unlike Transform::Find, the global search matches a bare name at any depth, here two levels
    // below the canvas.
    EXPECT_EQ(world.engine().FindActive("logo"), logo);
}

TEST_F(Transforms, ZeroScaleKeepsMatricesFinite) {
    SceneObject* a = world.Create("A");
    SceneObject* b = world.Create("B", a);
    a->transform()->SetLocalScale({1, 0, 1});
    b->transform()->SetLocalPosition({1, 1, 1});
    Vector3 p = b->transform()->InverseTransformPoint({5, 5, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The parent flattens y to 0, so a world y of 2 can't be reached. The test therefore asks for
    // finite numbers and not for the requested position.
    b->transform()->SetPosition({2, 2, 2});
    Vector3 w = b->transform()->position();
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
}

TEST_F(Transforms, EulerRoundTripThroughTheTransform) {
    SceneObject* a = world.Create("A");
    a->transform()->SetLocalEulerAngles({-90, 0, 0});
    Vector3 e = a->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 270.0f, 1e-2f);
    // Laying a model down: x to -90 keeps the other two.
    a->transform()->SetLocalEulerAngles({0, 45, 10});
    // Reading angles and writing two of them back works only if the getter returns 45 and 10 for y
    // and z, and not another triple for the same rotation.
    Vector3 cur = a->transform()->localEulerAngles();
    a->transform()->SetLocalEulerAngles({-90, cur.y, cur.z});
    EXPECT_TRUE(a->transform()->localRotation() == Quaternion::Euler(-90, 45, 10));
}

namespace {
// Empty behaviour that gives the search by type something no other object in the world carries.
class Marker : public Behaviour {};
}  // namespace

TEST_F(Transforms, GlobalFindsSeeActiveObjectsOnly) {
    SceneObject* a = world.Create("A");
    a->tag = "item";
    a->AddComponent<Marker>();
    SceneObject* b = world.Create("B");
    b->tag = "item";
    // Disabling the component leaves its object active, so B still counts in the search by tag but
    // not in the default search by type.
    b->AddComponent<Marker>()->SetEnabled(false);
    SceneObject* c = world.Create("C", a);
    c->AddComponent<Marker>();
    c->SetActive(false);
    EXPECT_EQ(engine::FindGameObjectsWithTag("item").size(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 1u);
    // The flag also admits disabled components and those on inactive objects: A's, B's and C's
    // make three, against A's alone without it.
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(engine::Find("C"), nullptr);
    EXPECT_EQ(engine::Find("A"), a);
    engine::Destroy(a);
    EXPECT_EQ(engine::Find("A"), a);  // still there until the end of the frame
    world.Step();
    EXPECT_EQ(engine::Find("A"), nullptr);
}

namespace {
// World matrix of `t` rebuilt from the local values up the chain, with no cache.
Matrix4x4 Reference(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // The parent's matrix stands on the left, so a point goes through the node's own values first
    // and then outward to the root.
    return t->parent() ? Reference(t->parent()) * local : local;
}
// Multiplies rotations alone and doesn't extract them from the matrix, because a turned child
// under unequal scale yields a sheared matrix with no clean rotation part.
Quaternion ReferenceRotation(const Transform* t) {
    return t->parent() ? ReferenceRotation(t->parent()) * t->localRotation() : t->localRotation();
}
}  // namespace

// The cached world values are rebuilt only for what changed (a moved root
// keeps its rotation part, a moved parent leaves world rotations alone): after
// every kind of change each node must still match a rebuild from scratch.
TEST_F(Transforms, CachedWorldValuesFollowEveryKindOfChange) {
    SceneObject* a = world.Create("A");
    SceneObject* b = world.Create("B", a);
    SceneObject* c = world.Create("C", b);
    Transform* ts[] = {a->transform(), b->transform(), c->transform()};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps run on the same three nodes and build on each other, so their order is part of the
    // test. The lambdas capture the array by reference and must not outlive it.
    const Step steps[] = {
        {"root moves", [&] { ts[0]->SetLocalPosition({1, 2, 3}); }},
        {"root turns", [&] { ts[0]->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"root moves again", [&] { ts[0]->SetLocalPosition({-4, 0, 2}); }},
        {"root scales", [&] { ts[0]->SetLocalScale({2, 1, 0.5f}); }},
        {"middle moves", [&] { ts[1]->SetLocalPosition({0, 1, 1}); }},
        {"middle turns", [&] { ts[1]->SetLocalRotation(Quaternion::Euler(30, 0, 10)); }},
        {"leaf set in world", [&] { ts[2]->SetPositionAndRotation({5, 5, 5}, Quaternion::Euler(0, 0, 45)); }},
        {"unnormalised rotation", [&] { ts[1]->SetLocalRotation(Quaternion(0, 2, 0, 2)); }},
        {"middle becomes a root", [&] { ts[1]->SetParent(nullptr, true); }},
        {"new root moves", [&] { ts[1]->SetLocalPosition({7, 0, 0}); }},
        {"back under the root", [&] { ts[1]->SetParent(ts[0], false); }},
        {"root moves last", [&] { ts[0]->SetLocalPosition({0, -1, 0}); }},
    };
    for (const Step& s : steps) {
        s.change();
        // Checking every node after each step also reads its world values, so the next step starts
        // with filled caches and a missed invalidation shows up as a stale result.
        for (const Transform* t : ts) {
            SCOPED_TRACE(std::string(s.what) + ", node " + t->gameObject()->name);
            // Built from the local values as they are now, so the reparenting steps are judged on
            // whether cached and local values agree, not on whether the placement was kept.
            const Matrix4x4 want = Reference(t);
            ExpectNear(t->position(), want.GetPosition(), 1e-3f);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(t->localToWorldMatrix().m[i], want.m[i], 1e-3f) << "element " << i;
            ExpectNear(t->TransformDirection(Vector3::forward()),
                       ReferenceRotation(t) * Vector3::forward(), 1e-3f);
            const Quaternion q = t->localRotation();
            // Quaternion(0, 2, 0, 2) has squared length 8, so the setter has to normalise it;
            // otherwise the extra length would distort rotated vectors.
            EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        }
    }
}

// Roots taken out of the scene leave the list in order whatever the order of
// destruction, also as seen from inside the destruction calls.
TEST_F(Transforms, RootListStaysInOrderWhileRootsAreDestroyed) {
    class Watcher : public Behaviour {
    public:
        // Points at a local of the test, which is gone before the fixture's world is. Every object
        // carrying a Watcher must therefore be destroyed inside the test body, as the final unload
        // does.
        std::vector<std::string>* seen = nullptr;
        void OnDestroy() override {
            std::string s = GetName() + ":";
            // Lists the roots through one accessor and counts them through another, so an entry
            // such as "b:bf/2" also shows whether the two agree during destruction.
            for (SceneObject* r : gameObject()->scene()->GetRootGameObjects())
                s += r->name;
            s += "/" + std::to_string(gameObject()->scene()->rootCount());
            seen->push_back(s);
        }
    };
    std::vector<std::string> seen;
    std::vector<SceneObject*> roots;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        roots.push_back(world.Create(n));
        roots.back()->AddComponent<Watcher>()->seen = &seen;
    }
    Scene* scene = roots[0]->scene();
    auto names = [&] {
        std::string s;
        for (auto& r : scene->roots())
            s += r->name;
        return s;
    };
    // Removing c and then a from abcde must close both gaps, leaving bde with d at index 1.
    world.engine().DestroyImmediate(roots[2]);
    world.engine().DestroyImmediate(roots[0]);
    EXPECT_EQ(names(), "bde");
    EXPECT_EQ(roots[3]->transform()->GetSiblingIndex(), 1);
    roots[4]->transform()->SetAsFirstSibling();
    EXPECT_EQ(names(), "ebd");
    world.engine().DestroyImmediate(roots[3]);
    // A new root goes to the end: with d gone the list is eb, and f makes it ebf.
    SceneObject* f = world.Create("f");
    EXPECT_EQ(names(), "ebf");
    EXPECT_EQ(f->transform()->GetSiblingIndex(), 2);
    // Unloading destroys the rest front to back; each call sees those still standing.
    seen.clear();
    world.engine().UnloadScene(scene);
    // A root is still listed during its own OnDestroy, so e sees all three. f has no Watcher and
    // leaves no entry, though it appears in the others' lists.
    EXPECT_EQ(seen, (std::vector<std::string>{"e:ebf/3", "b:bf/2"}));
}
