// The game's sound effects in the shipped game scene, heard through a
// recording audio backend over the null one: the built-in player plays a
// run, and every clip must start on the very frame of its moment (the shot
// out of the belly, each jump, each pick-up, each wall, the death, the
// result panel), and the music loop from the start.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/auto_player.h"
#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "game/game_next_ui.h"
#include "game/life_player.h"
#include "game/publisher_analytics.h"
#include "game/register_types.h"
#include "util/random_helper.h"

namespace {

struct Started {
    int frame;
    std::string clip;
    bool loop;
};

/// The null backend, noting each start with the frame it happened in.
class RecordingAudio final : public engine::AudioBackend {
public:
    explicit RecordingAudio(std::vector<Started>& log)
        : inner_(engine::CreateNullAudioBackend()), log_(log) {}
    [[nodiscard]] std::string name() const override { return "recording"; }
    [[nodiscard]] bool realDevice() const override { return false; }
    VoiceId CreateVoice() override { return inner_->CreateVoice(); }
    void DestroyVoice(VoiceId v) override { inner_->DestroyVoice(v); }
    void Start(VoiceId v, const engine::AudioClip& clip, const engine::VoiceParams& p,
               float offset) override {
        log_.push_back({engine::Time::frameCount(), clip.name, p.loop});
        inner_->Start(v, clip, p, offset);
    }
    void Stop(VoiceId v) override { inner_->Stop(v); }
    void SetPaused(VoiceId v, bool paused) override { inner_->SetPaused(v, paused); }
    void Update(VoiceId v, const engine::VoiceParams& p) override { inner_->Update(v, p); }
    [[nodiscard]] bool IsPlaying(VoiceId v) const override { return inner_->IsPlaying(v); }
    [[nodiscard]] bool IsPaused(VoiceId v) const override { return inner_->IsPaused(v); }
    [[nodiscard]] float Time(VoiceId v) const override { return inner_->Time(v); }
    void SetTime(VoiceId v, float s) override { inner_->SetTime(v, s); }
    void Advance(float s) override { inner_->Advance(s); }
    void SetListener(engine::Vector3 p, engine::Quaternion r, float g, bool paused) override {
        inner_->SetListener(p, r, g, paused);
    }
    void ReleaseClip(engine::ObjectId c) override { inner_->ReleaseClip(c); }

private:
    std::unique_ptr<engine::AudioBackend> inner_;
    std::vector<Started>& log_;
};

/// What the game did in each frame, seen from outside after the frame's updates.
struct Moments {
    std::map<std::string, std::vector<int>> frames;
    void Note(const std::string& what) { frames[what].push_back(engine::Time::frameCount()); }
};

/// Sees the result panel appear: it runs in the update pass after the screens
/// and before the built-in player, which closes the panel in the same frame.
class PanelWatcher : public engine::Behaviour {
public:
    Moments* moments = nullptr;
    void Update() override {
        const bool shown = engine::FindObjectOfType<GameNextUI>() != nullptr;
        if (shown && !shown_) moments->Note("win");
        shown_ = shown;
    }

private:
    bool shown_ = false;
};

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        RegisterCoreTypes();
        RegisterGameTypes();
        world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
        world.engine().GetService<engine::AudioSystem>()->ReplaceBackend(
            std::make_unique<RecordingAudio>(started));
        input = std::make_shared<engine::ScriptedInput>();
        world.engine().GetService<engine::InputState>()->SetBackend(input);
        RandomHelper::SetSeed(11);
    }

    /// Watches the runner and the result panel at the end of every frame.
    void Watch() {
        world.engine().AddHook(engine::Phase::AfterFrameSteps, [this] {
            LifePlayer* lp = LifePlayer::instance.get();
            if (lp != runner_) {
                runner_ = lp;
                wasActive_ = false;
                wasDead_ = false;
                jumps_ = lp ? lp->jumpTime : 0.0f;
                life_ = lp ? lp->liveTime.mLeft : 0.0f;
            }
            if (lp) {
                const bool active = lp->gameObject()->activeSelf();
                if (active && !wasActive_) {
                    moments.Note("shot");
                    jumps_ = lp->jumpTime;  // the launch fills the jump stock and sets the life
                    life_ = lp->liveTime.mLeft;
                }
                wasActive_ = active;
                // A jump spends one from the stock, a pick-up adds one.
                if (lp->jumpTime < jumps_ - 0.5f) moments.Note("jump");
                if (lp->jumpTime > jumps_ + 0.5f) moments.Note("eat");
                jumps_ = lp->jumpTime;
                // A wall costs half a second of life at once; a step takes 0.02.
                if (lp->liveTime.mLeft > life_ + 0.3f) moments.Note("wall");
                life_ = lp->liveTime.mLeft;
                if (lp->isDead() && !wasDead_) moments.Note("death");
                wasDead_ = lp->isDead();
            }
        });
        engine::SceneObject::Create("PanelWatcher")->AddComponent<PanelWatcher>()->moments = &moments;
    }
    std::vector<int> FramesOf(const std::string& clip, bool loop = false) const {
        std::vector<int> out;
        for (const auto& s : started)
            if (s.clip == clip && s.loop == loop) out.push_back(s.frame);
        return out;
    }

    engine::log::Capture log;
    engine::testing::TestWorld world;
    std::vector<Started> started;
    std::shared_ptr<engine::ScriptedInput> input;
    Moments moments;

private:
    LifePlayer* runner_ = nullptr;
    bool wasActive_ = false;
    bool wasDead_ = false;
    float jumps_ = 0.0f;
    float life_ = 0.0f;
};

TEST_F(GameSoundsTest, EachMomentOfARunStartsItsClipOnItsFrame) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    Watch();
    auto* bot = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
    bot->input = input;
    bot->runsWanted = 2;
    std::FILE* sink = std::fopen("/dev/null", "w");
    bot->out = sink;
    for (int f = 0; f < 60 * 240 && bot->runsDone < 2; ++f)
        world.Step(1);
    std::fclose(sink);
    ASSERT_EQ(bot->runsDone, 2);

    EXPECT_EQ(FramesOf("bgm", true).size(), 1u) << "the music loop starts once, with the scene";
    EXPECT_EQ(FramesOf("bgm", false).size(), 0u);
    for (const char* what : {"shot", "jump", "eat", "wall", "death", "win"}) {
        SCOPED_TRACE(what);
        const std::string clip = what;
        const auto& seen = moments.frames[clip];
        EXPECT_EQ(FramesOf(clip), seen);
    }
    // Two runs: two launches, two deaths, two result panels; the runs jumped and took pick-ups.
    EXPECT_EQ(moments.frames["shot"].size(), 2u);
    EXPECT_EQ(moments.frames["death"].size(), 2u);
    EXPECT_EQ(moments.frames["win"].size(), 2u);
    EXPECT_FALSE(moments.frames["jump"].empty());
    EXPECT_FALSE(moments.frames["eat"].empty());
    EXPECT_FALSE(moments.frames["wall"].empty());
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{});
}

}  // namespace
