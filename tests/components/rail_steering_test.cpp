// Rails, the drag and AI steering of a rail, and the delayed spawner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "components/level_play_state.h"
#include "components/lr_steering.h"
#include "components/object_gen_delay.h"
#include "components/rail_control.h"
#include "components/register_types.h"
#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "util/random_helper.h"

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;

namespace {

/// Draws scripted values in order, then 0.5 for ever.
class ScriptedDraws : public RandomSource {
public:
    explicit ScriptedDraws(std::deque<double> v) : values(std::move(v)) {}
    // Values are used up in call order, so a script must list the draws exactly as the code under
    // test makes them. One draw more or less shifts all the values after it.
    double NextDouble() override {
        if (values.empty()) return 0.5;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    // Takes one scripted value as a fraction of n: 0.5 with n = 4 gives 2. Only values below 1
    // keep the result under n.
    int NextInt(int n) override { return static_cast<int>(NextDouble() * n); }
    std::deque<double> values;
};

// Stopped is handed over as a plain function and can hold no state of its own, so the flag lives
// outside the fixture. The fixture's constructor clears it for each test.
bool stoppedFlag = false;
bool Stopped() {
    return stoppedFlag;
}

/// Its own resource folder with an animator of "left" and "right" and a coin
/// template; one physics step per frame.
class RailSteeringTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // folder, and remove_all clears what an earlier run with the same id left. The folder is
    // filled before the world is built on it.
    RailSteeringTest() : root_(fs::temp_directory_path() / ("lifespan-rails-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        // The states idle and left share clip L, so the tests tell them apart by state name, not
        // by clip.
        Write("anim/lr.json", R"({"kind": "animator",
            "clips": [{"name": "L", "length": 1, "loop": true, "curves": []},
                      {"name": "R", "length": 1, "loop": true, "curves": []}],
            "layers": [{"name": "Base Layer", "defaultState": "idle",
                        "states": [{"name": "idle", "clip": "L"}, {"name": "left", "clip": "L"},
                                   {"name": "right", "clip": "R"}]}]})");
        Write("coin.json", R"({"kind": "template", "root": {"name": "coin"}})");
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        RegisterComponentsTypes();
        stoppedFlag = false;
        LevelPlayState::SetQuery(&Stopped);
    }
    // The play-state query and the random source are shared by the whole process, so both are
    // reset for later tests. The world goes before its resource folder is deleted.
    ~RailSteeringTest() override {
        LevelPlayState::SetQuery(nullptr);
        RandomHelper::SetSeed(1);
        world_.reset();
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete when Write returns.
        std::ofstream(root_ / rel) << text;
    }
    /// A rail from -2 to 2 with an animator on a child, and the steering T on it.
    template <class T>
    T* MakeRunner(float startRate = 0.0f) {
        // The rail and the animator are set up before T is added, so T finds both whenever it
        // looks for them. The animator sits on a child, so T must search below its own object.
        auto* obj = world_->Create("runner");
        auto* rail = obj->AddComponent<LeftRightControl>();
        rail->minX = -2;
        rail->maxX = 2;
        rail->MoveRate = startRate;
        auto* body = world_->Create("body", obj);
        animator = body->AddComponent<engine::Animator>();
        animator->runtimeAnimatorController = engine::Resources::Load<engine::AnimatorController>("anim/lr");
        return obj->AddComponent<T>();
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    engine::ScriptedInput& input() { return world_->input(); }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
    engine::Animator* animator = nullptr;
};

TEST_F(RailSteeringTest, RailsPlaceTheirObjectAtTheClampedFraction) {
    struct Case {
        float rate;
        float x;
    };
    auto* obj = world_->Create("rail");
    obj->transform()->SetPosition(Vector3(5, 3, 7));
    auto* rail = obj->AddComponent<LeftRightControl>();
    rail->minX = -2;
    rail->maxX = 2;
    // The position is minX + (maxX - minX) * rate with the rate held to 0 to 1: 0.25 gives -2 + 4
    // * 0.25 = -1, while 1.5 ends at 2 and -1 at -2.
    for (const Case c : {Case{0.25f, -1}, Case{0, -2}, Case{1, 2}, Case{1.5f, 2}, Case{-1, -2}}) {
        rail->MoveRate = c.rate;
        world_->Step();
        EXPECT_FLOAT_EQ(obj->transform()->position().x, c.x) << "rate " << c.rate;
        EXPECT_FLOAT_EQ(rail->MoveRate, c.rate) << "the stored rate is not clamped";
        EXPECT_FLOAT_EQ(obj->transform()->position().y, 3);
        EXPECT_FLOAT_EQ(obj->transform()->position().z, 7);
    }

    auto* parent = world_->Create("lift");
    parent->transform()->SetPosition(Vector3(0, 10, 0));
    auto* car = world_->Create("car", parent);
    car->transform()->SetLocalPosition(Vector3(1, 0, 2));
    auto* lift = car->AddComponent<UPDownControl>();
    lift->minY = 1;
    lift->maxY = 3;
    // SetRate moves the car at once, without a frame. The height is local, 1 + 2 * 0.5 = 2, so the
    // parent's 10 does not enter into it.
    lift->SetRate(0.5f);
    EXPECT_EQ(car->transform()->localPosition(), Vector3(1, 2, 2));
    lift->SetRate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(car->transform()->localPosition(), Vector3(1, 1, 2)) << "a NaN rate lands on the bottom";
}

TEST_F(RailSteeringTest, GetPosRateClampsAndGivesZeroOnARailOfNoLength) {
    // GetPosRate needs only the two limits, so a rail outside any world is enough. It is the
    // reverse of the placing above: x = -1 lies 1 of 4 units along, which gives 0.25.
    LeftRightControl rail;
    rail.minX = -2;
    rail.maxX = 2;
    EXPECT_FLOAT_EQ(rail.GetPosRate(Vector3(-3, 0, 0)), 0);
    EXPECT_FLOAT_EQ(rail.GetPosRate(Vector3(3, 0, 0)), 1);
    EXPECT_FLOAT_EQ(rail.GetPosRate(Vector3(-1, 0, 0)), 0.25f);
    // With equal limits the division would be 0 / 0, so the rate is fixed at 0.
    rail.minX = rail.maxX = 1;
    EXPECT_FLOAT_EQ(rail.GetPosRate(Vector3(1, 0, 0)), 0);
}

TEST_F(RailSteeringTest, ADragOf50PixelsMovesTheTargetHalfTheRailAndTheRailFollowsIn25Steps) {
    auto* touch = MakeRunner<TouchControlLR>();
    world_->Step();
    auto* rail = touch->lr.get();
    ASSERT_NE(rail, nullptr);
    // MakeRunner left the rate at 0, so the 0.5 is set by the steering when it starts. The runner
    // stands at x = 0, the middle of the rail.
    EXPECT_FLOAT_EQ(rail->MoveRate, 0.5f);
    EXPECT_EQ(State(), "left");
    input().MouseDownNow(Vector2(100, 400));
    world_->Step();
    EXPECT_FLOAT_EQ(touch->moveTargetRate, 0.5f) << "the press only remembers the position";
    input().Queue(engine::InputEvent::MouseMove(Vector2(150, 420)));  // y does not count
    // The drag is 50 pixels to the right, and 100 pixels cover the whole rail, so the target goes
    // from 0.5 to 1.
    world_->Step();
    EXPECT_FLOAT_EQ(touch->moveTargetRate, 1.0f);
    EXPECT_EQ(State(), "right");
    EXPECT_FALSE(touch->movingLeft);
    int steps = 0;
    // The rail moves 0.02 a frame, so the remaining 0.5 takes 25 frames. The exact comparison
    // needs the rail to land on its target; the cap ends the loop if it does not.
    while (rail->MoveRate != 1.0f && steps < 100) {
        world_->Step();
        ++steps;
    }
    EXPECT_EQ(steps, 25);
    EXPECT_FLOAT_EQ(touch->transform()->position().x, 2);

    // At the end of the rail a further drag changes and plays nothing.
    animator->Play("idle", 0, 0.0f);
    // Another 40 pixels would raise the target to 1.4, but it is held at 1. Setting the state to
    // idle beforehand makes a needless Play visible.
    input().Queue(engine::InputEvent::MouseMove(Vector2(190, 420)));
    world_->Step();
    EXPECT_FLOAT_EQ(touch->moveTargetRate, 1.0f);
    EXPECT_EQ(State(), "idle");

    // Reversing plays "left" once, on the frame of the reversal.
    input().Queue(engine::InputEvent::MouseMove(Vector2(180, 420)));
    // The drag is measured from the last pointer position, 190, although the target could not
    // follow it there. Ten pixels back therefore take effect at once: 1 - 0.1 = 0.9.
    world_->Step();
    EXPECT_NEAR(touch->moveTargetRate, 0.9f, 1e-6f);
    EXPECT_EQ(State(), "left");
    EXPECT_TRUE(touch->movingLeft);
    // Set to idle again, so that a second Play of "left" in the same direction would show.
    animator->Play("idle", 0, 0.0f);
    input().Queue(engine::InputEvent::MouseMove(Vector2(170, 420)));
    world_->Step();
    EXPECT_NEAR(touch->moveTargetRate, 0.8f, 1e-6f);
    EXPECT_EQ(State(), "idle") << "same direction: nothing played";
}

TEST_F(RailSteeringTest, StoppedPlayFreezesTheDragButTheAIRailStillFollows) {
    auto* touch = MakeRunner<TouchControlLR>();
    world_->Step();
    input().MouseDownNow(Vector2(100, 400));
    world_->Step();
    input().Queue(engine::InputEvent::MouseMove(Vector2(120, 400)));
    world_->Step();
    ASSERT_FLOAT_EQ(touch->moveTargetRate, 0.7f);
    stoppedFlag = true;
    const float rate = touch->lr->MoveRate;
    // If it were read, this move from 120 to 90 would lower the target from 0.7 to 0.4.
    input().Queue(engine::InputEvent::MouseMove(Vector2(90, 400)));
    world_->Step(5);
    EXPECT_FLOAT_EQ(touch->moveTargetRate, 0.7f) << "the pointer is not read";
    EXPECT_FLOAT_EQ(touch->lr->MoveRate, rate) << "the rail does not move";
    EXPECT_FLOAT_EQ(touch->StartPos.x, 120) << "nor is the pointer remembered";

    // The AI: a heading drawn while playing, then play stops.
    stoppedFlag = false;
    // Period 0.2 + 0.3 * 0.5, go (0.1 < 0.75), direction (1, 0), offset 15 * 0.99.
    RandomHelper::SetSource(std::make_unique<ScriptedDraws>(std::deque<double>{0.5, 0.1, 1.0, 0.5, 0.99}));
    // The twin has no animator, so the steering also has to work without one.
    auto* ai = world_->Create("twin");
    auto* rail = ai->AddComponent<LeftRightControl>();
    rail->MoveRate = 0.2f;
    auto* steer = ai->AddComponent<AIControlLR>();
    world_->Step();
    EXPECT_FLOAT_EQ(steer->MiaoZhunChangeDir.GetMaxTime(), 0.35f);
    EXPECT_NEAR(steer->AIMoveDir.x, 1, 1e-6f);
    // The starting rate is taken from the rail: 0.2 + 14.85 / 100 = 0.3485.
    const float target = steer->moveTargetRate;
    EXPECT_NEAR(target, 0.2f + 15 * 0.99f / 100, 1e-5f);
    stoppedFlag = true;
    // The rail has about 0.1485 to go at 0.02 a frame, so eight frames are enough and twenty leave
    // room.
    world_->Step(20);
    EXPECT_FLOAT_EQ(steer->moveTargetRate, target) << "no new directions while stopped";
    EXPECT_FLOAT_EQ(rail->MoveRate, target) << "but the rail reaches its last target";
}

TEST_F(RailSteeringTest, AIDrawsItsPeriodChanceAndHeadingThenAFreshOffsetEveryFrame) {
    // TouchRate 2 acts twice: in the heading and in TouchMove.
    RandomHelper::SetSource(std::make_unique<ScriptedDraws>(std::deque<double>{
        0.0,       // period Range(0.2, 0.5): 0.2 s
        0.74,      // GetRandomBool(0.75): true
        0.0, 0.5,  // GetRandDir: (-1, 0)
        0.5,       // Range(0, 15): 7.5
        0.2,       // next frame's offset: 3
    }));
    // The AI keeps the rail's own rate as its starting target, so the 0.5 passed here is the base
    // of the sums below.
    auto* ai = MakeRunner<AIControlLR>(0.5f);
    ai->TouchRate = 2;
    world_->Step();
    EXPECT_EQ(State(), "left");
    // The drawn heading (-1, 0) is multiplied by the TouchRate of 2.
    EXPECT_FLOAT_EQ(ai->AIMoveDir.x, -2);
    // An offset of 7.5 * 2 = 15 pixels is 0.15 of the rail, and TouchMove doubles it to 0.3, so
    // the target becomes 0.2.
    EXPECT_NEAR(ai->moveTargetRate, 0.5f - 7.5f * 2 / 100 * 2, 1e-5f);
    EXPECT_TRUE(ai->movingLeft) << "already heading left: nothing changed";
    // The 0.2 s period is not over, so this frame keeps the heading and draws only an offset: 3 *
    // 2 / 100 * 2 = 0.12, which leaves 0.08.
    world_->Step();
    EXPECT_NEAR(ai->moveTargetRate, 0.2f - 3.0f * 2 / 100 * 2, 1e-5f);

    // A draw of exactly 0.75 fails the chance: the twin stands still.
    RandomHelper::SetSource(std::make_unique<ScriptedDraws>(std::deque<double>{0.0, 0.75, 0.9}));
    // Ends the running period, so the next frame draws a new period and chance instead of waiting
    // out the 0.2 s.
    ai->MiaoZhunChangeDir.EndCoolDown();
    const float before = ai->moveTargetRate;
    world_->Step();
    EXPECT_EQ(ai->AIMoveDir, Vector2(0, 0));
    EXPECT_FLOAT_EQ(ai->moveTargetRate, before);
}

TEST_F(RailSteeringTest, SteeringWithoutARailDisablesItselfAndABadSpeedLeavesTheRailAlone) {
    auto* touch = world_->Create("lonely")->AddComponent<TouchControlLR>();
    auto* ai = world_->Create("lonely2")->AddComponent<AIControlLR>();
    world_->Step(2);
    EXPECT_FALSE(touch->enabled());
    EXPECT_FALSE(ai->enabled());

    auto* backwards = MakeRunner<TouchControlLR>();
    backwards->MoveSPeed = -0.02f;
    world_->Step();
    // Set after the first frame, because the steering's start puts its own value of 0.5 here. A
    // negative speed must not carry the rail away from the target, so the rate stays at 0.5.
    backwards->moveTargetRate = 1;
    world_->Step(10);
    EXPECT_FLOAT_EQ(backwards->lr->MoveRate, 0.5f);
}

TEST_F(RailSteeringTest, SpawnerScattersOneCopyPerCoolTimeThenRemovesItself) {
    world_->SetFrameTime(0.025f);  // exact in float: 0.1 s is four frames
    auto* parent = world_->Create("level");
    auto* obj = world_->Create("spawner", parent);
    obj->transform()->SetPosition(Vector3(1, 2, 3));
    auto* gen = obj->AddComponent<ObjectGenDelay>();
    gen->createPath = "coin";
    gen->genCount = 3;
    gen->genCoolTime = 0.1f;
    // The spawner destroys itself, so the Ref is what tells the loop that it has gone; the raw
    // pointers must not be used after that.
    engine::Ref<engine::SceneObject> spawner(obj);
    int frames = 0;
    // Copies are placed beside the spawner under the same parent, so the spawner itself is taken
    // off the count while it is alive.
    auto coins = [&] { return parent->transform()->childCount() - (spawner ? 1 : 0); };
    while (spawner && frames < 100) {
        world_->Step();
        ++frames;
        if (frames == 3) {
            EXPECT_EQ(coins(), 0);
        }
        if (frames == 4) {
            EXPECT_EQ(coins(), 1);
        }
        if (frames == 8) {
            EXPECT_EQ(coins(), 2);
        }
    }
    // Calls come every four frames: copies at 4, 8 and 12, then the removal at 16.
    EXPECT_EQ(frames, 16) << "three spawns 0.1 s apart, the fourth call removes the spawner";
    ASSERT_EQ(coins(), 3);
    for (int i = 0; i < parent->transform()->childCount(); ++i) {
        // The spawner is gone and three coins are confirmed, so each remaining child is a coin.
        // Each lies within 0.3 of (1, 2, 3), at the same height and at z 3 or more.
        const Vector3 p = parent->transform()->GetChild(i)->position();
        EXPECT_FLOAT_EQ(p.y, 2) << "never above or below";
        EXPECT_GE(p.z, 3) << "never behind";
        EXPECT_LE((p - Vector3(1, 2, 3)).magnitude(), 0.3f + 1e-5f);
    }

    auto* empty = world_->Create("empty")->AddComponent<ObjectGenDelay>();
    engine::Ref<engine::SceneObject> emptyObj(empty->gameObject());
    empty->genCount = 5;  // but no path
    // The first call comes at frame 4. With a path, five copies and the removing call would take
    // 24 frames, so being gone after nine is due to the empty path.
    world_->Step(9);
    EXPECT_FALSE(emptyObj) << "no path: the first call removes the spawner";
}

}  // namespace
