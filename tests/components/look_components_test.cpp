/*
 * Tests a set of small visual components: hiding by position, colour fades, mesh tinting,
 * direction markers, random turns, sprite shadows and trail sorting. Components that work per
 * frame are driven by world.Step with frames of 0.02 s, while the static and getter calls are
 * checked without stepping. Results are read back from the transforms, materials and renderers
 * that the components write to, with a tolerance where colours or angles are calculated.
 */
#include "components/look_components.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/register_types.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"
#include "util/position_helper.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

class LookComponentsTest : public ::testing::Test {
protected:
    LookComponentsTest() { RegisterComponentsTypes(); }
    engine::testing::TestWorld world;
};

void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST_F(LookComponentsTest, SceneNodeHideHidesFarAwayAndAHideTwiceKeepsTheFirstPosition) {
    auto* obj = world.Create("coin");
    obj->transform()->SetLocalPosition(Vector3(1, 2, 3));
    SceneNodeHide::SetVisible(obj, false);
    EXPECT_EQ(obj->transform()->localPosition(), SceneNodeHide::FarAwayPos);
    // Hiding moves the object and leaves it active, so its components are not switched off by it.
    EXPECT_TRUE(obj->activeSelf());
    // If this second hide stored the current position, the show below would put the coin back at
    // FarAwayPos instead of (1, 2, 3).
    SceneNodeHide::SetVisible(obj, false);  // must not remember the far-away position
    SceneNodeHide::SetVisible(obj, true);
    EXPECT_EQ(obj->transform()->localPosition(), Vector3(1, 2, 3));
    obj->transform()->SetLocalPosition(Vector3(4, 5, 6));
    SceneNodeHide::SetVisible(obj, true);  // showing a visible object leaves it where it is
    EXPECT_EQ(obj->transform()->localPosition(), Vector3(4, 5, 6));
    SceneNodeHide::SetVisible(nullptr, false);  // no object: nothing
}

TEST_F(LookComponentsTest, SlowChangeHeadsForBlackFirstThenFadesToAWrittenTarget) {
    engine::Material m;
    m.SetColor("_Tint", Color(1, 1, 1, 1));
    auto* fade = world.Create("lamp")->AddComponent<SlowChangeMaterialColor>();
    fade->mtr = engine::Ref<engine::Material>(&m);
    fade->mtrColorName = "_Tint";
    // The material was white, so reading zero here shows that the fade writes its own start colour
    // and does not blend from what the material held.
    world.Step(2);  // 0.04 of the initial 0.1 s towards all zero, from the zero start
    ExpectColor(m.GetColor("_Tint"), Color(0, 0, 0, 0));
    world.Step(3);
    // SetTargetColor takes the material's current colour as the new start. With alpha 1 at both
    // ends, alpha stays 1 half way; a start of all zero would give 0.5 there.
    m.SetColor("_Tint", Color(0, 0, 0, 1));
    fade->fullChangeTime = 0.2f;
    fade->SetTargetColor(Color(1, 0.5f, 0, 1));
    // Five frames of 0.02 s are 0.1 s, half of 0.2 s, so red is 0.5 of 1 and green 0.25 of 0.5.
    world.Step(5);  // half of 0.2 s
    ExpectColor(m.GetColor("_Tint"), Color(0.5f, 0.25f, 0, 1));
    world.Step(6);  // one more for the float sum of the steps
    ExpectColor(m.GetColor("_Tint"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(fade->changeTime, 0.0f);
    ExpectColor(fade->targetColor(), Color(1, 0.5f, 0, 1));
}

TEST_F(LookComponentsTest, SlowChangeWithAZeroFadeTimeSetsTheTargetWithoutNaN) {
    engine::Material m;
    auto* fade = world.Create("lamp")->AddComponent<SlowChangeMaterialColor>();
    fade->mtr = engine::Ref<engine::Material>(&m);
    // The fade's progress is a share of this time, so zero must be handled apart from the normal
    // division. The expected result is the target colour at once.
    fade->fullChangeTime = 0.0f;
    fade->SetTargetColor(Color(0.3f, 0.2f, 0.1f, 1));
    fade->changeTime = 0.05f;  // a fade started before the time was zeroed
    world.Step();
    // mtrColorName was not set, so the component writes to its default property, _Color.
    ExpectColor(m.GetColor("_Color"), Color(0.3f, 0.2f, 0.1f, 1));
}

TEST_F(LookComponentsTest, SetMeshColorColoursTheFirstSharedMaterial) {
    engine::Material first, second;
    const Color secondBefore = second.color();
    auto* obj = world.Create("cube");
    obj->AddComponent<engine::MeshRenderer>()->SetMaterials({&first, &second});
    obj->AddComponent<SetMeshColor>()->c1 = Color(0.1f, 0.2f, 0.3f, 1);
    world.Step();
    ExpectColor(first.color(), Color(0.1f, 0.2f, 0.3f, 1));
    ExpectColor(second.color(), secondBefore);
    world.Create("bare")->AddComponent<SetMeshColor>();  // no renderer: nothing
    world.Step();
}

TEST_F(LookComponentsTest, DirSettingGivesStartAndNormalisedDirectionFromMarkers) {
    auto* a = world.Create("start");
    auto* b = world.Create("dir");
    b->transform()->SetPosition(Vector3(0, 3, 0));
    auto* d = world.Create("launcher")->AddComponent<DirSettingCompent>();
    d->StartPosObject = engine::Ref<engine::SceneObject>(a);
    d->DirPosObject = engine::Ref<engine::SceneObject>(b);
    // Marker a was not moved and stands at the origin, so the direction to b is (0, 3), which
    // normalises to (0, 1).
    EXPECT_EQ(d->GetStartPos(), Vector2(0, 0));
    const Vector2 dir = d->GetDir();
    EXPECT_NEAR(dir.x, 0, 1e-5f);
    EXPECT_NEAR(dir.y, 1, 1e-5f);
    // Both are kept once computed.
    b->transform()->SetPosition(Vector3(3, 0, 0));
    // A fresh calculation would now give (1, 0), so a y of 1 can only come from the stored
    // direction.
    EXPECT_NEAR(d->GetDir().y, 1, 1e-5f);
}

TEST_F(LookComponentsTest, RandomRotateYTurnsOnlyAboutY) {
    auto* obj = world.Create("tree");
    obj->AddComponent<RandomRotateY>();
    // No frame is stepped: the turn has to be done by the time AddComponent returns. The yaw is
    // random and is left unchecked.
    const Vector3 e = obj->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST_F(LookComponentsTest, SpriteShadowRemovesItselfAndBuildsABlackOffsetCopy) {
    auto* parent = world.Create("row");
    auto* obj = world.Create("hero", parent);
    obj->layer = 5;
    obj->transform()->SetPosition(Vector3(1, 1, 0));
    obj->AddComponent<engine::SpriteRenderer>()->color = Color(1, 0, 0, 1);
    auto* s = obj->AddComponent<SpriteShadow>();
    // Called by hand before the first frame, so that the shadow can be fetched while the component
    // still exists; the step below removes it.
    s->CreateShadow();
    engine::SceneObject* copy = s->shadow.get();
    ASSERT_NE(copy, nullptr);
    world.Step();
    EXPECT_EQ(obj->GetComponent<SpriteShadow>(), nullptr);
    // The copy must not keep a SpriteShadow of its own, or it could cast a shadow in turn.
    EXPECT_EQ(copy->GetComponent<SpriteShadow>(), nullptr);
    EXPECT_EQ(copy->layer, 0);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    const Vector3 p = copy->transform()->position();
    // The copy is offset by (0.2, -0.2, 0.1) from the hero at (1, 1, 0), and takes layer 0
    // although the hero is on layer 5.
    EXPECT_NEAR(p.x, 1.2f, 1e-5f);
    EXPECT_NEAR(p.y, 0.8f, 1e-5f);
    EXPECT_NEAR(p.z, 0.1f, 1e-5f);
    ExpectColor(copy->GetComponent<engine::SpriteRenderer>()->color, Color(0, 0, 0, 0.7f));
}

TEST_F(LookComponentsTest, SortTailRenderDefaultsToItsOwnTrail) {
    auto* obj = world.Create("comet");
    auto* trail = obj->AddComponent<engine::TrailRenderer>();
    // No trail is assigned, so the component has to find the one on its own object.
    obj->AddComponent<SortTailRender>()->SortLayerName = "Fx";
    world.Step();
    EXPECT_EQ(trail->sortingLayerName, "Fx");
}

}  // namespace
