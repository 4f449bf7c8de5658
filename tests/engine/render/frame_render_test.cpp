/*
 * Steps a small world and reads back from the null backend what was drawn, in which order, into
 * which target and under which lights. RenderFixture supplies a main camera and two materials;
 * tests add objects, step, then look at the stats of the last frame, so a change has to be
 * followed by a step before those stats show it. Draw lists can also be collected directly,
 * without a step. The particle and line tests at the end use a bare TestWorld and query the
 * component itself, with expected counts worked out from 0.02 s frames.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_lighting.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// Members are built in declaration order and destroyed in reverse, so the world exists before the
// shaders are looked up and outlives both materials.
struct RenderFixture : ::testing::Test {
    TestWorld w;
    Camera* cam = nullptr;
    Material opaque{Shader::Find("Standard")};
    Material transparent{Shader::Find("Unlit/Transparent")};

    void SetUp() override {
        auto* go = w.Create("Main Camera");
        go->tag = "MainCamera";
        // Unrotated, the camera looks along +z from here: a larger z is farther away, and anything
        // below z = -10 is behind it.
        go->transform()->SetPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
    }
    // Gives the object both a filter with the shared cube mesh and a renderer, since the mesh is
    // read from the filter. The renderer is returned so that a test can switch it off or reach its
    // object.
    MeshRenderer* Cube(const std::string& name, Vector3 pos, Material* m) {
        auto* go = w.Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
    // Lists names in draw order, camera after camera, for the last stepped frame. The overlay pass
    // is left out so that it can't disturb the expected lists, and entries whose renderer no
    // longer exists are skipped.
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        const auto& st = RenderWorld::Current()->nullBackend()->stats();
        for (const auto& cd : st.lastFrame)
            if (cd.camera != "overlay")
                for (const auto& it : cd.items)
                    if (it) out.push_back(it->GetName());
        return out;
    }
};

TEST_F(RenderFixture, DrawListSkipsDisabledInactiveCulledAndOffscreen) {
    Cube("visible", {0, 0, 0}, &opaque);
    Cube("disabled", {0, 0, 1}, &opaque)->SetEnabled(false);
    Cube("inactive", {0, 0, 2}, &opaque)->gameObject()->SetActive(false);
    auto* layered = Cube("layer8", {0, 0, 3}, &opaque);
    layered->gameObject()->layer = 8;
    Cube("behind", {0, 0, -20}, &opaque);
    Cube("far left", {-500, 0, 0}, &opaque);
    // A renderer without a filter has nothing to draw and must be passed over quietly.
    w.Create("no mesh")->AddComponent<MeshRenderer>()->SetSharedMaterial(&opaque);
    // Clears bit 8 and leaves the other bits set, so layer 8 alone is hidden; the -1 further down
    // sets all bits and brings it back.
    cam->cullingMask = ~(1 << 8);
    w.Step();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"visible"});
    // Renderers stay registered even when they are not drawn, so this list is longer than the
    // drawn one.
    EXPECT_TRUE(RenderWorld::Current()->renderers().size() >= 4);

    cam->cullingMask = -1;
    w.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"visible", "layer8"}));
    // Visibility follows the last frame, so it turns false after the next step and not at the
    // moment the renderer is disabled.
    EXPECT_TRUE(layered->isVisible());
    layered->SetEnabled(false);
    w.Step();
    EXPECT_FALSE(layered->isVisible());
}

TEST_F(RenderFixture, ARendererDrawsTheMeshOfItsOwnObjectsFilter) {
    MeshRenderer* a = Cube("a", {0, 0, 0}, &opaque);
    // Collects a fresh draw list on each call, so changes to a filter show up without a step. Null
    // covers both a renderer missing from the list and one listed without a mesh.
    auto meshOf = [](const Renderer* r) -> Mesh* {
        for (const DrawItem& d : RenderWorld::Current()->CollectDrawList(Camera::main()))
            if (d.source.get() == r) return d.mesh;
        return nullptr;
    };
    // Comparing pointers works because a primitive type yields the same shared mesh on each call.
    EXPECT_EQ(meshOf(a), Mesh::Primitive(PrimitiveType::Cube));
    // A clone draws its own filter's mesh, never the original's.
    SceneObject* copy = Instantiate(a->gameObject());
    auto* b = copy->GetComponent<MeshRenderer>();
    copy->GetComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Sphere);
    EXPECT_EQ(meshOf(b), Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_EQ(meshOf(a), Mesh::Primitive(PrimitiveType::Cube));
    // The filter replaced by another: the new one is read.
    Engine::Get().DestroyImmediate(copy->GetComponent<MeshFilter>());
    EXPECT_EQ(meshOf(b), nullptr);
    // This filter is added after the renderer, so a renderer that looked up its filter once and
    // kept it would fail here.
    copy->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(PrimitiveType::Capsule);
    EXPECT_EQ(meshOf(b), Mesh::Primitive(PrimitiveType::Capsule));
}

TEST_F(RenderFixture, OpaqueFrontToBackThenTransparentBackToFront) {
    // Created in mixed order so that creation order can't pass for sorting. From the camera at z =
    // -10 the opaque cubes are 10 and 18 away, the transparent ones 19, 14 and 11. Transparent
    // cubes come last and farthest first because each blends over what is already there.
    Cube("t-near", {0, 0, 1}, &transparent);
    Cube("o-far", {0, 0, 8}, &opaque);
    Cube("t-far", {0, 0, 9}, &transparent);
    Cube("o-near", {0, 0, 0}, &opaque);
    Cube("t-mid", {0, 0, 4}, &transparent);
    w.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"o-near", "o-far", "t-far", "t-mid", "t-near"}));
}

TEST_F(RenderFixture, SortingLayersAndOrderComeBeforeDistance) {
    // A layer's rank is its place in this list, not its name.
    RenderWorld::Current()->SetSortingLayers({"Background", "Default", "Front"});
    Texture2D tex(10, 10);
    auto sprite = Sprite::Make(&tex, Rect(0, 0, 10, 10));
    auto add = [&](const std::string& n, float z, const std::string& layer, int order) {
        auto* go = w.Create(n);
        go->transform()->SetPosition({0, 0, z});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = sprite.get();
        s->sortingLayerName = layer;
        s->sortingOrder = order;
    };
    add("front-near", 0, "Front", 0);
    add("default-1", 1, "Default", 1);
    add("default-0-near", 1, "Default", 0);
    add("default-0-far", 5, "Default", 0);
    // Order 5 does not lift this sprite above the others, because the layer is compared before the
    // order. Within Default, order 0 precedes 1, and between the two of order 0 the one 15 away is
    // drawn before the one 11 away.
    add("back", 0, "Background", 5);
    w.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"back", "default-0-far", "default-0-near", "default-1",
                                                 "front-near"}));
}

TEST_F(RenderFixture, CamerasDrawByDepthIntoTheirTargets) {
    auto* second = w.Create("Overlay Cam")->AddComponent<Camera>();
    // The lower depth draws first, although this camera was created after the main one.
    second->depth = -1;
    RenderTexture rt(32, 32);
    second->targetTexture = &rt;
    second->clearFlags = CameraClearFlags::SolidColor;
    second->backgroundColor = Color::red();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::green();
    w.Step();
    const auto& st = RenderWorld::Current()->nullBackend()->stats();
    ASSERT_GE(st.lastFrame.size(), 2u);
    EXPECT_EQ(st.lastFrame[0].camera, "Overlay Cam");
    EXPECT_TRUE(st.lastFrame[0].toTexture);
    EXPECT_EQ(st.lastFrame[1].camera, "Main Camera");
    auto* nb = RenderWorld::Current()->nullBackend();
    // Each clear must stay in its own target: red in the texture, green on the screen, which a
    // null target stands for.
    EXPECT_EQ(nb->PixelAt(&rt, 3, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(nb->PixelAt(nullptr, 3, 3), Color32(0, 255, 0, 255));
}

// A post effect that tints through a material and records the calls it got.
struct Tint : Component {
    Material* mat = nullptr;
    int images = 0, postRenders = 0;
    bool draw = true;
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        ++images;
        EXPECT_NE(src, nullptr);
        EXPECT_NE(src, dst);
        // With draw off the effect leaves dst untouched, which lets a test put an effect that
        // produces no image into the chain.
        if (draw) Graphics::Blit(src, dst, mat, 0);
    }
    void OnPostRender() override { ++postRenders; }
};

TEST_F(RenderFixture, PostEffectsChainThroughOnRenderImage) {
    Shader* s = Shader::Find("Hidden/BlitCopy");
    Material m(s);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::blue();
    auto* first = cam->gameObject()->AddComponent<Tint>();
    auto* idle = cam->gameObject()->AddComponent<Tint>();
    // The second effect writes nothing, yet the blue picture must still reach the screen, as the
    // pixel check below shows.
    idle->draw = false;
    first->mat = &m;
    w.Step();
    EXPECT_EQ(first->images, 1);
    EXPECT_EQ(idle->images, 1);
    EXPECT_EQ(first->postRenders, 1);
    // The effect's blit used its material and pass; the image reached the screen.
    const auto& st = RenderWorld::Current()->nullBackend()->stats();
    bool sawPass = false;
    for (const auto& b : st.lastFrameBlits)
        sawPass |= b.material.get() == &m && b.pass == 0;
    // The frame may hold other blits besides the effect's own, so the loop searches for a match
    // instead of checking a fixed position.
    EXPECT_TRUE(sawPass);
    EXPECT_EQ(RenderWorld::Current()->nullBackend()->PixelAt(nullptr, 10, 10), Color32(0, 0, 255, 255));
    // Rendering must not leave a target bound, or later drawing would land in it.
    EXPECT_EQ(RenderTexture::active(), nullptr);
    // Temporaries went back to the pool.
    w.Step(20);
    // With both effects off the frames no longer need their images, so the count has to fall to
    // zero; a temporary that was never given back would keep it above.
    first->SetEnabled(false);
    idle->SetEnabled(false);
    w.Step(20);
    EXPECT_EQ(RenderWorld::Current()->temporaryCount(), 0);
}

// A place's ambient and fog reach the camera's draw; the last SceneLighting enabled wins, and
// the default comes back when none is left. Shadow casters are the casting meshes.
TEST_F(RenderFixture, SceneLightingSetsAmbientAndFogAndMeshesCastUnlessSwitchedOff) {
    // Returns a copy of the first camera's state in the latest frame, so each call after a step
    // sees new values. An empty frame gives a default state instead of reading past the end.
    auto look = [&] {
        const auto& st = RenderWorld::Current()->nullBackend()->stats();
        return st.lastFrame.empty() ? CameraState{} : st.lastFrame.front().look;
    };
    Cube("caster", {0, 0, 0}, &opaque);
    Cube("not casting", {1, 0, 0}, &opaque)->shadowCastingMode = 0;
    Cube("glass", {-1, 0, 0}, &transparent);
    auto* sun = w.Create("sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->shadowStrength = 0.6f;
    w.Step();
    EXPECT_FALSE(look().fog);
    EXPECT_EQ(look().ambient, RenderWorld::Current()->ambientLight);
    EXPECT_TRUE(look().shadows);
    EXPECT_FLOAT_EQ(look().shadowStrength, 0.6f);
    const auto& casters = RenderWorld::Current()->nullBackend()->stats().lastFrame.front().casters;
    // The glass cube is left out as well, although its casting mode was not touched: its material
    // is transparent.
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0]->GetName(), "caster");

    auto* day = w.Create("day")->AddComponent<SceneLighting>();
    day->ambientColor = Color(0.5f, 0.5f, 0.5f, 1);
    // Intensity scales the colour but not the alpha: 0.5 * 0.5 = 0.25 per channel, with alpha
    // still 1.
    day->ambientIntensity = 0.5f;
    day->fog = true;
    day->fogColor = Color(0.1f, 0.2f, 0.3f, 1);
    day->fogStart = 5;
    day->fogEnd = 50;
    auto* night = w.Create("night")->AddComponent<SceneLighting>();
    // Fog is not set here, so while night wins there is none at all: the winner replaces the
    // settings of day as a whole and the two are not mixed.
    night->ambientColor = Color(0.1f, 0.1f, 0.2f, 1);
    w.Step();
    EXPECT_EQ(look().ambient, Color(0.1f, 0.1f, 0.2f, 1));
    EXPECT_FALSE(look().fog);
    night->SetEnabled(false);
    w.Step();
    EXPECT_EQ(look().ambient, Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_TRUE(look().fog);
    EXPECT_FLOAT_EQ(look().fogStart, 5.0f);
    EXPECT_FLOAT_EQ(look().fogEnd, 50.0f);
    day->SetEnabled(false);
    w.Step();
    EXPECT_EQ(look().ambient, RenderWorld::Current()->ambientLight);

    // A fog ending before it starts is reported and not drawn.
    log::Capture capture;
    auto* broken = w.Create("broken")->AddComponent<SceneLighting>();
    broken->fog = true;
    broken->fogStart = 40;
    broken->fogEnd = 10;
    // Two frames with the same bad range must log one message, not one per frame.
    w.Step();
    w.Step();
    EXPECT_FALSE(look().fog);
    EXPECT_EQ(capture.Count("is not beyond fogStart"), 1u);
}

TEST_F(RenderFixture, EachMeshIsLitByTheFourNearestPointLightsThatReachIt) {
    // The camera stands at z = -10 looking along +z.
    Cube("near", {0, 0, 0}, &opaque);
    Cube("far", {0, 0, 60}, &opaque);   // beside a light far from the camera
    Cube("dark", {6, 0, 20}, &opaque);  // out of every light's range
    // The default range of 2 is enough for all six lights over the near cube: their heights run
    // from 0.6 to 1.85, which is 0.1 to 1.35 above its top.
    auto bulb = [&](const std::string& name, Vector3 at, float range = 2.0f) {
        auto* o = w.Create(name);
        o->transform()->SetPosition(at);
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = range;
        return l;
    };
    // Six over the near cube (its top at y = 0.5), made out of order; all reach it, four light it.
    for (int k : {3, 0, 5, 1, 4, 2})
        bulb("over" + std::to_string(k), {0, 0.6f + 0.25f * static_cast<float>(k), 0});
    bulb("by far", {0, 0, 61.7f});          // 1.2 from the far cube's face
    bulb("short", {6, 0, 22.0f}, 1.4f);     // 1.5 from the dark cube's face: not quite reaching
    bulb("behind", {0, 0, -20});            // out of the view
    bulb("off", {0, 1, 0})->SetEnabled(false);
    w.Step();
    const auto& st = RenderWorld::Current()->nullBackend()->stats();
    ASSERT_FALSE(st.lastFrame.empty());
    // Ten bulbs are made; the one behind the camera and the disabled one drop out, which leaves
    // eight. The short one counts although it lights no cube, since its range still reaches into
    // the view.
    const RenderStats::CameraDraw& d = st.lastFrame.front();
    // The camera hands on every light reaching into its view, nearest it first.
    ASSERT_EQ(d.look.pointLights.size(), 8u);
    for (size_t i = 1; i < d.look.pointLights.size(); ++i)
        EXPECT_LE((d.look.pointLights[i - 1].position - Vector3(0, 0, -10)).sqrMagnitude(),
                  (d.look.pointLights[i].position - Vector3(0, 0, -10)).sqrMagnitude());
    // itemLights runs parallel to items and holds indices into the camera's pointLights, so a
    // light's position has to be looked up through that list.
    auto litBy = [&](const std::string& cube) {
        std::vector<Vector3> out;
        for (size_t i = 0; i < d.items.size(); ++i)
            if (d.items[i] && d.items[i]->GetName() == cube)
                for (int at : d.itemLights[i])
                    out.push_back(d.look.pointLights[static_cast<size_t>(at)].position);
        return out;
    };
    const std::vector<Vector3> near = litBy("near");
    // Six lights reach this cube, so the cap decides: those at 0.6, 0.85, 1.1 and 1.35 stay, and
    // the two highest are dropped.
    ASSERT_EQ(near.size(), static_cast<size_t>(kMaxPointLights));
    for (size_t i = 0; i < near.size(); ++i)
        EXPECT_FLOAT_EQ(near[i].y, 0.6f + 0.25f * static_cast<float>(i)) << "nearest the cube first";
    const std::vector<Vector3> far = litBy("far");
    // The choice is made per mesh: the lights nearest the camera fill the near cube's list but are
    // far out of range here.
    ASSERT_EQ(far.size(), 1u);
    EXPECT_FLOAT_EQ(far[0].z, 61.7f);
    EXPECT_TRUE(litBy("dark").empty());
}

TEST(ParticleSystem, EmissionCountsOverTime) {
    TestWorld w;  // 0.02 s frames
    auto* ps = w.Create("fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 10.0f;
    ps->startLifetime = 0.5f;
    ps->duration = 1.0f;
    ps->loop = false;
    EXPECT_TRUE(ps->isPlaying());
    w.Step(25);  // 0.5 s: 5 emitted, the first just dying
    // Rate times lifetime is 10 * 0.5 = 5. The margin of one allows for a birth or death falling
    // right on the frame boundary.
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    w.Step(25);  // 1.0 s: steady state of rate x lifetime
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    w.Step(10);  // emission over; particles run out
    // At 1.2 s the particles still alive were born between 0.7 and 1.0 s, about three of them.
    EXPECT_LT(ps->particleCount(), 5);
    w.Step(30);
    // The last one is born by 1.0 s and dies by 1.5 s, well before the 1.8 s reached here. A
    // system that doesn't loop stops playing once it has run empty.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->bursts = {{0.0f, 30}};
    // With no steady rate the burst is the sole source, so the count can be exact.
    ps->rateOverTime = 0.0f;
    ps->Play();
    w.Step();
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, LoopingEmitsForeverAndRespectsTheCap) {
    TestWorld w;
    auto* ps = w.Create("fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 100.0f;
    // Longer than the 2 s simulated, so no particle dies and the cap alone limits the count.
    ps->startLifetime = 10.0f;
    ps->duration = 0.5f;
    ps->maxParticles = 150;
    w.Step(100);  // 2 s at 100/s over four cycles: 200, capped
    EXPECT_EQ(ps->particleCount(), 150);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 150);  // stop emitting keeps the living
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);

    auto* quiet = w.Create("off")->AddComponent<ParticleSystem>();
    quiet->SetEnabled(false);
    w.Step(10);
    EXPECT_EQ(quiet->particleCount(), 0);  // disabled systems do not simulate
}

TEST(ParticleSystem, ColourOverLifetimeFades) {
    TestWorld w;
    auto* ps = w.Create("fx")->AddComponent<ParticleSystem>();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);  // Awake started it already
    ps->startLifetime = 1.0f;
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetimeStart = Color(1, 1, 1, 1);
    ps->colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // Works on a stopped system, and since nothing else is emitting, exactly one particle is left
    // to inspect.
    ps->Emit(1);
    w.Step(25);
    ASSERT_EQ(ps->particleCount(), 1);
    // After 25 frames the particle is 0.5 s into a life of 1 s, so alpha is halfway from 1 to 0.
    // The margin covers one frame's fade of 0.02.
    EXPECT_NEAR(ps->particles()[0].color.a, 0.5f, 0.03f);
}

TEST(LineRenderer, PositionsWidthsAndBounds) {
    TestWorld w;
    auto* lr = w.Create("line")->AddComponent<LineRenderer>();
    lr->SetPositionCount(3);
    lr->SetPosition(0, {0, 0, 0});
    lr->SetPosition(1, {2, 0, 0});
    lr->SetPosition(2, {2, 4, 0});
    lr->startWidth = 1.0f;
    lr->endWidth = 0.0f;
    EXPECT_FLOAT_EQ(lr->WidthAt(0.5f), 0.5f);
    Bounds b = lr->bounds();
    // The points span (0, 0, 0) to (2, 4, 0). The box grows by 0.5, half the start width, on all
    // sides, even at the end where the line narrows to nothing.
    EXPECT_EQ(b.min(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(b.max(), Vector3(2.5f, 4.5f, 0.5f));
    lr->SetPosition(5, {});  // out of range: logged, ignored
    EXPECT_EQ(lr->positionCount(), 3);
}

}  // namespace
}  // namespace engine
