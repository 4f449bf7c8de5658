// The authored content in resources/: the game scene builds its level and
// road; a launched runner on every hand-made level meets walls and pick-ups,
// grows up at the catalogue's ages and dies; the character models grow; a
// run pays for the first upgrade; the follow view flies through nothing on the
// road; the death view sees the body with no road over it, from the first
// frame after the death on, and each level's own light is the one the
// renderer uses.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/register_types.h"
#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_interpolation.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_lighting.h"
#include "engine/testing/test_world.h"
#include "game/game_next_ui.h"
#include "game/level_info_config.h"
#include "game/level_prefab_config.h"
#include "game/level_road_creator.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/publisher_analytics.h"
#include "game/random_level_creator.h"
#include "game/register_types.h"
#include "util/random_helper.h"

namespace {

using engine::Vector3;

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        RegisterCoreTypes();
        RegisterGameTypes();
        world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
        RandomHelper::SetSeed(11);
    }

    /// Warning and error lines: shipped content loads and plays without any.
    [[nodiscard]] std::vector<std::string> Faults() const { return log.AtLeast(engine::log::Level::Warn); }

    /// True when a collider tagged `tag` overlaps the sphere.
    static bool TaggedAt(Vector3 at, float radius, const char* tag) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(at, radius))
            if (c->enabled() && c->gameObject()->CompareTag(tag)) return true;
        return false;
    }

    engine::log::Capture log;
    engine::testing::TestWorld world;
};

TEST_F(ContentTest, TheGameSceneCreatesTheFirstLevelAndLaysItsRoad) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    world.Step(300);
    ASSERT_TRUE(RandomLevelCreator::createdLevel);
    EXPECT_EQ(RandomLevelCreator::createdLevel->name, "Level01");
    engine::Transform* level = RandomLevelCreator::createdLevel->transform();
    EXPECT_NE(level->Find("Belly"), nullptr) << "the belly's place in the level";
    ASSERT_TRUE(LifePlayer::instance);
    EXPECT_FALSE(LifePlayer::instance->gameObject()->activeSelf()) << "hidden until the launch";
    ASSERT_TRUE(LevelRoadCreator::instance);
    LevelRoadCreator* road = LevelRoadCreator::instance.get();
    EXPECT_GE(road->CreatYear, 3);
    ASSERT_FALSE(road->createRootList.empty());
    engine::SceneObject* firstYear = road->createRootList.front().get();
    ASSERT_NE(firstYear, nullptr);
    int months = 0, years = 0;
    for (int i = 0; i < firstYear->transform()->childCount(); ++i) {
        const std::string& n = firstYear->transform()->GetChild(i)->gameObject()->name;
        months += n == "month";
        years += n == "year";
    }
    EXPECT_EQ(months, 12);
    EXPECT_EQ(years, 1);
    ASSERT_TRUE(PlayerInfo::instance);
    ASSERT_TRUE(LevelInfoConfig::instance);
    ASSERT_TRUE(LevelInfoConfig::instance->levelPrefabs);
    EXPECT_EQ(PlayerInfo::instance->modelOffset.size(),
              LevelInfoConfig::instance->levelPrefabs->playerAge.size());
    EXPECT_TRUE(Faults().empty()) << Faults().front();
}

TEST_F(ContentTest, EveryModelTypeHasAModelThatIsNeverSmallerThanTheOneBefore) {
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    ASSERT_GE(catalogue->playerAge.size(), 6u);
    std::vector<float> heights;
    for (size_t t = 1; t <= catalogue->playerAge.size(); ++t) {
        const std::string path = fmt::format("prefabs/characters/boy{:02d}", t);
        auto* model = engine::Resources::Load<engine::Template>(path);
        ASSERT_NE(model, nullptr) << path;
        auto* box = model->GetComponentInChildren<engine::BoxCollider>(true);
        ASSERT_NE(box, nullptr) << path;
        EXPECT_TRUE(box->isTrigger()) << path;
        heights.push_back(box->size().y);
        if (t > 1) {
            EXPECT_GE(box->size().y, heights[t - 2]) << path;
            EXPECT_GT(catalogue->playerAge[t - 1], catalogue->playerAge[t - 2]);
        }
    }
    EXPECT_GT(heights.back(), 2.0f * heights.front()) << "baby to grown-up";
    // Feet on the road (0.6 below the runner at 3.1): the tallest must stay under the pick-ups (5.25 up).
    EXPECT_LT(2.5f + heights.back(), 5.25f);
}

/// What one launched run did.
struct RunResult {
    bool died = false;
    int jumps = 0;
    int pickups = 0;
    size_t walls = 0;
    int year = 0;
    int modelType = 0;
    int pay = 0;
    int gen = 0;
    bool playsDead = false;
    size_t mostYears = 0;
};

class ContentRunTest : public ContentTest {
protected:
    /// Loads the game scene at level `L`, launches the runner from the belly at full strength with no
    /// upgrades (as the belly does) and runs it to its death; `jumper` taps for walls and pick-ups ahead.
    RunResult Run(int L, bool jumper, const std::function<void()>& everyFrame = {}) {
        RunResult r;
        log.Clear();
        engine::PlayerPrefs::SetInt("LevelNum", L);
        engine::PlayerPrefs::SetInt("genNum", 0);
        EXPECT_TRUE(engine::SceneManager::LoadScene("Game"));
        world.Step(2);
        LifePlayer* runner = LifePlayer::instance.get();
        engine::Transform* belly = RandomLevelCreator::createdLevel
                                       ? RandomLevelCreator::createdLevel->transform()->Find("Belly")
                                       : nullptr;
        if (!runner || !belly) {
            ADD_FAILURE() << "no runner or no belly in level " << L;
            return r;
        }
        runner->transform()->SetPosition(belly->position());
        runner->gameObject()->SetActive(true);
        runner->ShootStart(1.0f);
        float stock = runner->jumpTime;
        for (int frames = 0; !runner->isDead() && frames < 4000; ++frames) {
            const Vector3 p = runner->transform()->position();
            const bool wallAhead = TaggedAt(Vector3(0, 3.0f, p.z + 1.6f), 0.6f, "wall");
            const bool itemAhead = TaggedAt(Vector3(0, 5.6f, p.z + 2.2f), 0.6f, "item");
            if (jumper && (wallAhead || itemAhead) && !runner->isJumping && runner->jumpTime >= 1.0f)
                world.input().TapNow({360, 640});
            world.Step();
            if (everyFrame) everyFrame();
            if (runner->jumpTime > stock + 0.5f) ++r.pickups;
            if (runner->jumpTime < stock - 0.5f) ++r.jumps;
            stock = runner->jumpTime;
            if (LevelRoadCreator* road = LevelRoadCreator::instance.get())
                r.mostYears = std::max(r.mostYears, road->createRootList.size());
        }
        r.died = runner->isDead();
        if (engine::SceneObject* model = runner->modelObj.get())
            if (auto* anim = model->GetComponentInChildren<engine::Animator>())
                r.playsDead = anim->GetCurrentAnimatorStateInfo(0).IsName("Dead");
        r.walls = log.Count("wall=");
        r.year = runner->GetYear();
        r.modelType = runner->showingModelType;
        r.pay = runner->getGen();
        r.gen = PlayerInfo::instance ? PlayerInfo::instance->genNum : -1;
        return r;
    }
};

TEST_F(ContentRunTest, ARunOnEveryHandMadeLevelMeetsWallsAndPickUpsGrowsUpAndDies) {
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    ASSERT_GE(levels, 5);
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        const RunResult still = Run(L, false);
        EXPECT_TRUE(still.died);
        EXPECT_TRUE(still.playsDead) << "the model's animator has a \"Dead\" state";
        EXPECT_GT(still.walls, 0u) << "walls stand on the road";
        EXPECT_EQ(still.pickups, 0) << "pick-ups are out of reach without a jump";
        EXPECT_TRUE(Faults().empty()) << Faults().front();

        const RunResult jumper = Run(L, true);
        ASSERT_TRUE(jumper.died);
        EXPECT_GT(jumper.jumps, 0);
        EXPECT_GT(jumper.pickups, 0) << "pick-ups over the road are reachable by a jump";
        EXPECT_LT(jumper.walls, still.walls) << "walls can be jumped";
        EXPECT_GE(jumper.year, 2);
        EXPECT_LE(jumper.mostYears, 7u) << "the road is recycled behind the runner";
        EXPECT_GE(jumper.modelType, 2) << "grew up at the year-2 marker";
        EXPECT_EQ(jumper.gen, jumper.pay);
        ASSERT_TRUE(PlayerInfo::instance);
        EXPECT_GE(jumper.pay, PlayerInfo::instance->GetNeedExp(1)) << "one good run buys the first upgrade";
        EXPECT_TRUE(Faults().empty()) << Faults().front();
    }
    // Two poor runs (ten months each) buy it too.
    EXPECT_GE(2 * (LifePlayer().gainExp + LifePlayer().gainExpPerMonth * 10),
              PlayerInfo::instance->GetNeedExp(1));
}

TEST_F(ContentRunTest, AfterTheDeathTheCameraSeesTheBodyWithNoRoadOverIt) {
    // The body lies on the ground, under the road's height: the road is hidden with the years, the
    // road plane shows only from above, so the death view must end below it and nothing drawn may
    // hang over the body. And each level's own light must outshine the scene's fallback sun, or
    // the level's light colour is never used.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        ASSERT_TRUE(Run(L, false).died);
        world.Step(150);  // the blend to the death view is over
        LifePlayer* runner = LifePlayer::instance.get();
        engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
        ASSERT_TRUE(runner && level && runner->modelObj);
        const Vector3 body = runner->modelObj->transform()->position();

        engine::Transform* road = level->transform()->Find("Road");
        ASSERT_NE(road, nullptr);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const float camY = cam->transform()->position().y;
        EXPECT_LT(camY, road->position().y) << "the death view looks down on the road plane";
        EXPECT_GT(camY, body.y);

        ASSERT_TRUE(LevelRoadCreator::instance);
        for (const auto& year : LevelRoadCreator::instance->createRootList) {
            if (year) {
                EXPECT_FALSE(year->activeSelf()) << year->name << " is still shown";
            }
        }
        for (engine::MeshRenderer* r : level->GetComponentsInChildren<engine::MeshRenderer>()) {
            // A plane is drawn from above only; the camera is below the road plane.
            auto* filter = r->GetComponent<engine::MeshFilter>();
            const bool plane =
                filter && filter->sharedMesh.get() == engine::Resources::Load<engine::Mesh>("builtin/plane");
            if (!r->isActiveAndEnabled() || plane || r->transform()->IsChildOf(runner->transform())) continue;
            const engine::Bounds b = r->bounds();
            const bool over = b.min().y > body.y && body.x >= b.min().x && body.x <= b.max().x &&
                              body.z >= b.min().z && body.z <= b.max().z;
            EXPECT_FALSE(over) << r->gameObject()->name << " hangs over the body";
        }

        float sun = 0, own = 0;
        for (engine::Light* l : level->GetComponentsInChildren<engine::Light>())
            if (l->type == engine::LightType::Directional) own = std::max(own, l->intensity);
        if (engine::SceneObject* s = engine::Engine::Get().FindActive("Directional Light"))
            if (auto* l = s->GetComponent<engine::Light>()) sun = l->intensity;
        EXPECT_GT(sun, 0.0f);
        EXPECT_GT(own, sun) << "the level's light is not the one the renderer uses";
    }
}

TEST_F(ContentRunTest, EveryLevelHasItsOwnAmbientFogAndShadowsAndDrawsItsRunnerBetweenSteps) {
    // Each level is its own place: its ambient and fog differ from the others', the fog's far end
    // lies inside the view (the far road fades into it) and matches the sky it fades into; the
    // sun casts; the runner, its model and the views following it are drawn between physics steps;
    // the road and the ground take shadows but throw none.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    std::vector<std::pair<engine::Color, engine::Color>> looks;
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        engine::PlayerPrefs::SetInt("LevelNum", L);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
        world.Step(2);
        engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
        LifePlayer* runner = LifePlayer::instance.get();
        ASSERT_TRUE(level && runner);
        EXPECT_NE(runner->GetComponent<engine::RenderInterpolation>(), nullptr);
        for (const char* name : {"Road", "Ground", "StartRoad"}) {
            engine::Transform* t = level->transform()->Find(name);
            ASSERT_NE(t, nullptr) << name;
            auto* r = t->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->shadowCastingMode, 0) << name;
            EXPECT_TRUE(r->receiveShadows) << name;
        }
        const auto& frame = engine::RenderWorld::Current()->nullBackend()->stats().lastFrame;
        ASSERT_FALSE(frame.empty());
        const engine::CameraState& look = frame.front().look;
        EXPECT_TRUE(look.shadows) << "the level's sun casts";
        ASSERT_TRUE(look.fog);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_LT(look.fogEnd, cam->farClipPlane);
        EXPECT_GT(look.fogStart, 15.0f) << "the road near the runner is clear";
        // The fog is the colour of the sky behind the far road: the camera's clear colour, or the
        // level's own sky wall.
        engine::Color sky = cam->backgroundColor;
        if (engine::Transform* wall = level->transform()->Find("Sky/Backdrop"))
            sky = wall->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetColor("_Color");
        EXPECT_NEAR(look.fogColor.r, sky.r, 0.01f);
        EXPECT_NEAR(look.fogColor.g, sky.g, 0.01f);
        EXPECT_NEAR(look.fogColor.b, sky.b, 0.01f);
        for (const auto& [ambient, fog] : looks)
            EXPECT_FALSE(ambient == look.ambient && fog == look.fogColor) << "the same light as another level";
        looks.emplace_back(look.ambient, look.fogColor);
        EXPECT_TRUE(Faults().empty()) << Faults().front();
    }
}

}  // namespace

namespace {

/// Distance from `p` to the box `b` (0 inside it).
float DistanceTo(const engine::Bounds& b, Vector3 p) {
    const Vector3 lo = b.min(), hi = b.max();
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TEST_F(ContentRunTest, TheFollowViewNeverPassesThroughWhatStandsOnTheRoad) {
    // Anything the follow camera flies through (a missed pick-up, a ring over the road) fills the
    // whole screen for a frame or two. Along a run with jumps and one without, every shown object of
    // the level must keep its distance from the camera.
    constexpr float kClearance = 0.75f;
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        for (const bool jumper : {false, true}) {
            SCOPED_TRACE(fmt::format("level {}, {}", L, jumper ? "jumping" : "running"));
            float closest = 1e9f;
            std::string what, where;
            const RunResult r = Run(L, jumper, [&] {
                LifePlayer* runner = LifePlayer::instance.get();
                engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
                engine::Camera* cam = engine::Camera::main();
                if (!runner || !level || !cam || runner->isDead() || runner->transform()->position().y < 3.0f)
                    return;  // the launch and the sinking at the end are not the follow view
                EXPECT_LT(cam->nearClipPlane, kClearance);
                const Vector3 eye = cam->transform()->position();
                for (engine::Renderer* m : level->GetComponentsInChildren<engine::Renderer>()) {
                    // The sky's backdrop hangs far ahead; the runner's own parts move with the view.
                    if (m->transform()->IsChildOf(runner->transform()) || m->gameObject()->name == "Backdrop")
                        continue;
                    const float d = DistanceTo(m->bounds(), eye);
                    if (d < closest) {
                        closest = d;
                        const engine::Bounds b = m->bounds();
                        where = fmt::format(
                            "camera ({:.2f}, {:.2f}, {:.2f}), box ({:.2f}, {:.2f}, {:.2f})-({:.2f}, {:.2f}, "
                            "{:.2f}), runner y {:.2f}",
                            eye.x, eye.y, eye.z, b.min().x, b.min().y, b.min().z, b.max().x, b.max().y,
                            b.max().z, runner->transform()->position().y);
                        what = m->transform()->parent() ? m->transform()->parent()->gameObject()->name + "/" +
                                                              m->gameObject()->name
                                                        : m->gameObject()->name;
                    }
                }
            });
            ASSERT_TRUE(r.died);
            EXPECT_GE(closest, kClearance)
                << what << " comes within " << closest << " of the camera: " << where;
        }
    }
}

TEST_F(ContentRunTest, FromTheDeathOnTheRoadPlaneNeverHidesTheBody) {
    // The body lies under the road's height and the road plane is opaque from above: while the
    // camera is over the plane and looks at the body through it, the screen shows only the road.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        ASSERT_TRUE(Run(L, false).died);
        LifePlayer* runner = LifePlayer::instance.get();
        engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
        ASSERT_TRUE(runner && level && runner->modelObj);
        engine::Transform* road = level->transform()->Find("Road");
        ASSERT_NE(road, nullptr);
        const float roadY = road->position().y;
        const float halfWidth = 0.5f * 10.0f * road->lossyScale().x;  // the built-in plane is 10 wide
        int hidden = 0;
        for (int frame = 0; frame < 150; ++frame) {
            world.Step();
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            const Vector3 eye = cam->transform()->position();
            const Vector3 body = runner->modelObj->transform()->position();
            ASSERT_LT(body.y, roadY);
            if (eye.y <= roadY) continue;
            // The sight line meets the plane's height; beside the road it passes the plane by.
            const float t = (eye.y - roadY) / (eye.y - body.y);
            const float x = eye.x + (body.x - eye.x) * t;
            if (std::fabs(x - road->position().x) <= halfWidth) ++hidden;
        }
        EXPECT_EQ(hidden, 0) << "frames in which the road plane hides the body";
    }
}

TEST_F(ContentRunTest, TheNextLevelOpensOnItsLaunchViewNotASweepFromBelowItsRoad) {
    // The last level's death view lies below the road; a blend from it to the new level's
    // launch view would rise through the new road, which shows its underside as a blank screen.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        ASSERT_TRUE(Run(L, false).died);
        world.Step(200);  // the result panel and its next button are up after 3 s
        GameNextUI* panel = engine::FindObjectOfType<GameNextUI>();
        ASSERT_NE(panel, nullptr);
        engine::SceneObject* before = RandomLevelCreator::createdLevel.get();
        panel->ClickNext();
        int below = 0;
        for (int frame = 0; frame < 90; ++frame) {
            world.Step();
            engine::SceneObject* level = RandomLevelCreator::createdLevel.get();
            if (!level || level == before) continue;
            engine::Transform* road = level->transform()->Find("Road");
            engine::Camera* cam = engine::Camera::main();
            ASSERT_TRUE(road && cam);
            if (cam->transform()->position().y <= road->position().y) ++below;
        }
        EXPECT_NE(RandomLevelCreator::createdLevel.get(), before) << "next built a new level";
        EXPECT_EQ(below, 0) << "frames of the new level seen from below its road";
    }
}

namespace {

const char* const kMonthLabels[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// The month (1 to 12) that a month marker of the road is labelled with; 0 for anything else.
int MonthOf(engine::SceneObject* marker) {
    if (marker->name != "month") return 0;
    auto* text = marker->GetComponentInChildren<engine::TextMesh>(true);
    if (!text) return 0;
    for (int m = 1; m <= 12; ++m)
        if (text->text == kMonthLabels[m - 1]) return m;
    return 0;
}

}  // namespace

TEST_F(ContentRunTest, OnEveryMonthLineTheAgeCounterShowsThatMonth) {
    // The runner counts its age from its launch point, 14 slots of 1.5 a year; the road lays 12
    // months of 1.5 and the year marker, 20.25 a year. At the n-th month line the counter must read
    // n. The road's rule lets the labels fall behind the age by 0.75 a year (half a month), so
    // from the third year on the counter may lag by that much, never run ahead.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        engine::PlayerPrefs::SetInt("LevelNum", L);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
        world.Step(2);
        LifePlayer* runner = LifePlayer::instance.get();
        LevelRoadCreator* road = LevelRoadCreator::instance.get();
        engine::Transform* belly = RandomLevelCreator::createdLevel
                                       ? RandomLevelCreator::createdLevel->transform()->Find("Belly")
                                       : nullptr;
        ASSERT_TRUE(runner && road && belly);
        runner->transform()->SetPosition(belly->position());  // where the belly launches it
        runner->gameObject()->SetActive(true);
        runner->ShootStart(1.0f);
        runner->SetEnabled(false);  // placed by hand below, not run
        int lines = 0;
        for (size_t k = 0; k < road->createRootList.size(); ++k) {
            engine::SceneObject* year = road->createRootList[k].get();
            ASSERT_NE(year, nullptr);
            for (int i = 0; i < year->transform()->childCount(); ++i) {
                engine::SceneObject* marker = year->transform()->GetChild(i)->gameObject();
                const int m = MonthOf(marker);
                if (m == 0) continue;
                ++lines;
                const int expected = static_cast<int>(k) * 12 + m;
                const int lag = static_cast<int>(std::ceil(0.75 * static_cast<double>(k) / 1.5 - 1e-9));
                SCOPED_TRACE(fmt::format("year {} {}", k + 1, kMonthLabels[m - 1]));
                // On the line, and on the label lying just past it.
                const float line = marker->transform()->position().z;
                const float label = marker->GetComponentInChildren<engine::TextMesh>(true)->transform()->position().z;
                for (float z : {line, label}) {
                    Vector3 p = runner->transform()->position();
                    p.z = z;
                    runner->transform()->SetPosition(p);
                    EXPECT_LE(runner->GetMonthTime(), expected) << "the counter runs ahead of the road at " << z;
                    EXPECT_GE(runner->GetMonthTime(), expected - lag) << "the counter lags the road at " << z;
                }
            }
        }
        EXPECT_GE(lines, 36) << "three years of months";
    }
}

TEST_F(ContentRunTest, TheYearNumbersOfTheFollowViewStandBesideTheRoadNotOverIt) {
    // A year number seen over the road reads as lying on it, in the runner's way. Seen from the
    // follow camera, each shown year number must cover no point of the road: every ray from the
    // camera through its box meets the road's top plane outside the road, or never (above the
    // horizon). Checked along a run on every level, once the view has settled behind the runner.
    auto* catalogue = engine::Resources::Load<LevelPrefabConfig>("config/LevelPrefabConfig");
    ASSERT_NE(catalogue, nullptr);
    const int levels = static_cast<int>(catalogue->LevelsHandMade.size());
    for (int L = 1; L <= levels; ++L) {
        SCOPED_TRACE("level " + std::to_string(L));
        int frame = 0, seen = 0, over = 0;
        std::string first;
        const RunResult r = Run(L, true, [&] {
            LifePlayer* runner = LifePlayer::instance.get();
            engine::Camera* cam = engine::Camera::main();
            LevelRoadCreator* road = LevelRoadCreator::instance.get();
            if (++frame < 80 || frame % 10 != 0 || !runner || runner->isDead() || !cam || !road) return;
            const Vector3 eye = cam->transform()->position();
            const float roadTop = 2.5f, roadHalf = 1.6f;
            for (const auto& yearRoot : road->createRootList) {
                if (!yearRoot || !yearRoot->activeInHierarchy()) continue;
                for (int i = 0; i < yearRoot->transform()->childCount(); ++i) {
                    engine::SceneObject* marker = yearRoot->transform()->GetChild(i)->gameObject();
                    if (marker->name != "year") continue;
                    auto* text = marker->GetComponentInChildren<engine::TextMesh>();
                    if (!text || !text->isActiveAndEnabled()) continue;
                    const engine::Bounds b = text->bounds();
                    const Vector3 toText = b.center - eye;
                    const Vector3 ahead = cam->transform()->forward();
                    if (toText.x * ahead.x + toText.y * ahead.y + toText.z * ahead.z < 1.0f || toText.z > 45.0f)
                        continue;  // behind the camera or too far to read
                    ++seen;
                    bool covers = false;
                    for (int c = 0; c < 8 && !covers; ++c) {
                        const Vector3 corner((c & 1) ? b.max().x : b.min().x, (c & 2) ? b.max().y : b.min().y,
                                             (c & 4) ? b.max().z : b.min().z);
                        const Vector3 d = corner - eye;
                        if (d.y >= 0.0f) continue;  // above the horizon: sky or distance behind it
                        const float t = (roadTop - eye.y) / d.y;
                        if (t < 1.0f) continue;  // the road plane lies in front of the text
                        const float x = eye.x + d.x * t;
                        covers = std::fabs(x) < roadHalf;
                    }
                    if (covers) {
                        ++over;
                        if (first.empty()) first = fmt::format("year {} at frame {}", marker->transform()->position().z, frame);
                    }
                }
            }
        });
        EXPECT_TRUE(r.died);
        EXPECT_GT(seen, 10) << "no year number was in view";
        EXPECT_EQ(over, 0) << "year numbers seen over the road, first: " << first;
    }
}
