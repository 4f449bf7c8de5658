/*
 * Checks how a model fades in and out and what it adds to its box collider. The fixture builds a
 * model with a skinned child of two material slots and a plain child of one, then attaches the
 * component under test. Fading in works on each renderer's own material copies, while fading out
 * puts one shared material in all slots. Time passes only through world steps, so values are read
 * before, during and after a fade.
 */
#include "game/game_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/trigger_obj.h"
#include "game_fixture.h"

namespace {

class GameModelTest : public gametest::GameWorld {
protected:
    GameModelTest() {
        auto transparent = std::make_unique<engine::Material>();
        // The alpha of 0.3 differs from both ends of the fade, so the test can see that fading out
        // first resets it to 1.
        transparent->SetColor("_Color", engine::Color(0.2f, 0.4f, 0.6f, 0.3f));
        // Resources takes ownership and returns the stored material; the pointer kept here is for
        // comparison only. The fade finds the material under this path, so it must be registered
        // first.
        touming = static_cast<engine::Material*>(
            engine::Resources::Add("material/Touming1", std::move(transparent)));
        model = world().Create("boy01");
        auto* body = world().Create("body", model);
        skinned = body->AddComponent<engine::SkinnedMeshRenderer>();
        own = std::make_unique<engine::Material>();
        // One material fills both slots, so a fade that handled only the first slot would show.
        skinned->SetMaterials({own.get(), own.get()});
        auto* hat = world().Create("hat", model);
        plain = hat->AddComponent<engine::MeshRenderer>();
        plainOwn = std::make_unique<engine::Material>();
        plain->SetMaterials({plainOwn.get()});
        gm = model->AddComponent<GameModel>();
    }
    engine::Material* touming = nullptr;
    engine::SceneObject* model = nullptr;
    engine::SkinnedMeshRenderer* skinned = nullptr;
    engine::MeshRenderer* plain = nullptr;
    std::unique_ptr<engine::Material> own, plainOwn;
    GameModel* gm = nullptr;
};

TEST_F(GameModelTest, FadeInRaisesTheRimLightOfTheRenderersOwnMaterials) {
    gm->FadeIn();
    // Asks for the renderer's own copies, which is why the original can still read 0 at the end.
    std::vector<engine::Material*> mats = skinned->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->GetFloat("_RimMin"), 0.0f);
    EXPECT_EQ(mats[0]->GetFloat("_RimMax"), 0.0f);
    // After 0.6 seconds the value lies strictly between 0 and 1; after 1.3 seconds in total it has
    // reached its end.
    world().StepSeconds(0.6f);
    EXPECT_GT(mats[0]->GetFloat("_RimMin"), 0.0f);
    EXPECT_LT(mats[0]->GetFloat("_RimMin"), 1.0f);
    world().StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(mats[0]->GetFloat("_RimMin"), 1.0f);
    EXPECT_FLOAT_EQ(mats[1]->GetFloat("_RimMax"), 1.0f);
    engine::Material* hat = plain->materials()[0];
    // A plain renderer ends at a lower minimum than a skinned one, 0.4 against 1.0.
    EXPECT_FLOAT_EQ(hat->GetFloat("_RimMin"), 0.4f);
    EXPECT_FLOAT_EQ(hat->GetFloat("_RimMax"), 1.0f);
    EXPECT_EQ(own->GetFloat("_RimMin"), 0.0f);  // the shared original is left alone
}

TEST_F(GameModelTest, FadeOutPutsTheSharedTransparentMaterialInEverySlotAndFadesIt) {
    gm->FadeOut();
    ASSERT_EQ(skinned->sharedMaterials.size(), 2u);
    EXPECT_EQ(skinned->sharedMaterials[0].get(), touming);
    EXPECT_EQ(skinned->sharedMaterials[1].get(), touming);
    EXPECT_EQ(plain->sharedMaterials[0].get(), touming);
    const engine::Color start = touming->GetColor("_Color");
    EXPECT_FLOAT_EQ(start.r, 0.2f);
    EXPECT_FLOAT_EQ(start.b, 0.6f);
    EXPECT_FLOAT_EQ(start.a, 1.0f);
    world().StepSeconds(1.0f);
    EXPECT_GT(touming->GetColor("_Color").a, 0.0f);
    EXPECT_LT(touming->GetColor("_Color").a, 1.0f);
    // At 2.1 seconds in total the fade is over. Only alpha moved: green still reads 0.4.
    world().StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(touming->GetColor("_Color").a, 0.0f);
    EXPECT_FLOAT_EQ(touming->GetColor("_Color").g, 0.4f);
}

TEST_F(GameModelTest, TheBoxColliderGetsAFrozenBodyAndTheRelay) {
    // Added after the component was attached, so it can only be found by a search made during the
    // first step.
    auto* box = world().Create("hit", model)->AddComponent<engine::BoxCollider>();
    world().Step();
    auto* body = box->gameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_NE(box->gameObject()->GetComponent<TriggerOBJ>(), nullptr);
}

TEST_F(GameModelTest, AModelWithoutABoxColliderGetsNoRelay) {
    // The step gives the setup its chance to run; without it the empty results would prove
    // nothing.
    world().Step();
    EXPECT_TRUE(model->GetComponentsInChildren<TriggerOBJ>(true).empty());
    EXPECT_TRUE(model->GetComponentsInChildren<engine::Rigidbody>(true).empty());
}

}  // namespace
