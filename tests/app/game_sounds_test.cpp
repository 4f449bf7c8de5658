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
#include "audio/bgm_player.h"
#include "audio/sound_clip_manager.h"
#include "audio/sound_mute_toggle.h"
#include "audio/sound_player.h"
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
#include "engine/platform/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/belly_scale.h"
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
        BGMPlayer::IsMusicOn = true;
        SoundPlayer::IsSoundEffectOn = true;
    }

    /// Plays `runs` more runs with the one built-in player; false when they did not end in time.
    bool PlayRuns(int runs) {
        if (!bot_) {
            bot_ = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
            bot_->input = input;
            bot_->runsWanted = 0;
            sink_ = std::fopen("/dev/null", "w");
            bot_->out = sink_;
        }
        bot_->runsWanted += runs;
        for (int f = 0; f < 60 * 240 && bot_->runsDone < bot_->runsWanted; ++f)
            world.Step(1);
        return bot_->runsDone == bot_->runsWanted;
    }
    ~GameSoundsTest() override {
        if (sink_) std::fclose(sink_);
        engine::Application::ResetQuit();
    }
    AutoPlayer* bot_ = nullptr;
    std::FILE* sink_ = nullptr;
    /// A tap on the HUD's speaker, at the middle of its rect on the screen.
    void TapSpeaker() {
        engine::SceneObject* speaker = engine::Find("Canvas/SoundToggle");
        ASSERT_NE(speaker, nullptr);
        auto c = speaker->GetComponent<engine::RectTransform>()->GetWorldCorners();
        input->TapNow(engine::Vector2((c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f));
        world.Step(2);
    }
    [[nodiscard]] std::string SpeakerSprite() const {
        engine::SceneObject* speaker = engine::Find("Canvas/SoundToggle");
        if (!speaker) return "none";
        engine::Sprite* s = speaker->GetComponent<engine::Image>()->sprite.get();
        return s ? s->name : "none";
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

TEST_F(GameSoundsTest, TheHudSpeakerMutesTheRunAndTheMusicAndItsTapLaunchesNothing) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    world.Step(10);
    ASSERT_EQ(FramesOf("bgm", true).size(), 1u);
    EXPECT_EQ(SpeakerSprite(), "sound_on");
    TapSpeaker();
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "True");
    EXPECT_TRUE(SoundClipManager::instance->IsMuteSoundEffct());
    EXPECT_EQ(SpeakerSprite(), "sound_off");
    EXPECT_FALSE(BGMPlayer::playingAudio->isPlaying()) << "the music stops at the tap";
    auto* belly = engine::FindObjectOfType<bellyScale>();
    ASSERT_NE(belly, nullptr);
    EXPECT_FALSE(belly->IsStartShoot) << "the tap on the speaker is not the shot";
    const size_t before = started.size();
    ASSERT_TRUE(PlayRuns(1));
    EXPECT_EQ(started.size(), before) << "a muted run starts no sound";
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{});
}

TEST_F(GameSoundsTest, AStoredMuteHoldsFromTheStartUntilTheSpeakerIsTappedAgain) {
    engine::PlayerPrefs::SetString("IsMuteSoundEffctBool", "True");  // left by an earlier session
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    ASSERT_TRUE(PlayRuns(1));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(SpeakerSprite(), "sound_off");
    TapSpeaker();
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "False");
    EXPECT_EQ(FramesOf("bgm", true).size(), 1u) << "the music starts once it is allowed";
    ASSERT_TRUE(PlayRuns(1));
    EXPECT_FALSE(FramesOf("shot").empty());
    EXPECT_FALSE(FramesOf("death").empty());
}

}  // namespace
