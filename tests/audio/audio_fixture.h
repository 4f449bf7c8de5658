/*
 * Keeps two separate records, so a test can tell by which route a sound was played. A clip started
 * in the engine passes through RecordingAudio into the fixture's list of starts, while a call to
 * the native pool passes through the bridge made by FakeSoundPoolPlatform into PoolCalls. The
 * fixture owns both records and the recorders only refer to them. A test that wants the plug-in
 * installs it first, then makes the manager, then steps the world, because the pool is built in
 * the manager's first frame.
 */
#pragma once
// A test world for the audio services: the kit's types registered, its
// statics back to their start values, every clip start noted with its frame,
// and a sound-pool plug-in that records its calls and returns scripted ids.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/android_sound_center.h"
#include "audio/bgm_player.h"
#include "audio/register_types.h"
#include "audio/sound_clip_manager.h"
#include "audio/sound_player.h"
#include "audio/sound_pool_bridge.h"
#include "core/compment_helper.h"
#include "core/register_types.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/testing/test_world.h"

namespace audio_test {

// One start as the backend received it. The values are those at the start; later changes through
// Update are not noted. The frame number lets a test measure a delay.
struct Started {
    int frame;
    std::string clip;
    float pitch;
    float gain;
    bool loop;
};

/// The null backend, noting each start.
class RecordingAudio final : public engine::AudioBackend {
public:
    explicit RecordingAudio(std::vector<Started>& log) : inner_(engine::CreateNullAudioBackend()), log_(log) {}
    [[nodiscard]] std::string name() const override { return "recording"; }
    [[nodiscard]] bool realDevice() const override { return false; }
    VoiceId CreateVoice() override { return inner_->CreateVoice(); }
    void DestroyVoice(VoiceId v) override { inner_->DestroyVoice(v); }
    void Start(VoiceId v, const engine::AudioClip& clip, const engine::VoiceParams& p, float offset) override {
        // The name is copied, so the entry can still be read after the clip is released. The
        // offset is passed on but not noted.
        log_.push_back({engine::Time::frameCount(), clip.name, p.pitch, p.gain, p.loop});
        inner_->Start(v, clip, p, offset);
    }
    void Stop(VoiceId v) override { inner_->Stop(v); }
    void SetPaused(VoiceId v, bool paused) override { inner_->SetPaused(v, paused); }
    void Update(VoiceId v, const engine::VoiceParams& p) override { inner_->Update(v, p); }
    [[nodiscard]] bool IsPlaying(VoiceId v) const override { return inner_->IsPlaying(v); }
    [[nodiscard]] bool IsPaused(VoiceId v) const override { return inner_->IsPaused(v); }
    [[nodiscard]] float Time(VoiceId v) const override { return inner_->Time(v); }
    void SetTime(VoiceId v, float s) override { inner_->SetTime(v, s); }
    // Passed on so that the null backend moves its voices along: the tests count on tracks ending
    // as the world is stepped, without a sound device.
    void Advance(float s) override { inner_->Advance(s); }
    void SetListener(engine::Vector3 p, engine::Quaternion r, float g, bool paused) override {
        inner_->SetListener(p, r, g, paused);
    }
    void ReleaseClip(engine::ObjectId c) override { inner_->ReleaseClip(c); }

private:
    std::unique_ptr<engine::AudioBackend> inner_;
    std::vector<Started>& log_;
};

/// What the fake plug-in was asked, in order.
struct PoolCalls {
    // Stays -1 until a pool is built, so a test can tell "never asked" from a real count.
    int maxStreams = -1;
    SoundPoolPlatform::Activity activity = nullptr;
    int constructed = 0;
    std::vector<std::string> loads;
    std::vector<std::pair<int, float>> plays;
    std::vector<int> unloads;
    /// Ids handed out by the loads, in order (then 100, 101, ...).
    std::deque<int> scriptedIds;
};

class FakeSoundPool final : public SoundPoolBridge {
public:
    explicit FakeSoundPool(PoolCalls& calls) : calls_(calls) {}
    int loadSound(const std::string& fileName) override {
        // Noted before the id is chosen, so a load scripted to fail with a negative id is listed
        // too.
        calls_.loads.push_back(fileName);
        // The list already holds the new name, so a first load without a script returns 101, and a
        // fifth one after four scripted ids returns 105.
        if (calls_.scriptedIds.empty()) return 100 + static_cast<int>(calls_.loads.size());
        const int id = calls_.scriptedIds.front();
        calls_.scriptedIds.pop_front();
        return id;
    }
    void playSound(int soundId, float volume) override { calls_.plays.emplace_back(soundId, volume); }
    void unloadSound(int soundId) override { calls_.unloads.push_back(soundId); }

private:
    PoolCalls& calls_;
};

class FakeSoundPoolPlatform final : public SoundPoolPlatform {
public:
    explicit FakeSoundPoolPlatform(PoolCalls& calls) : calls_(calls) {}
    // Any pointer the test can recognise will do, and the record's own address is at hand.
    [[nodiscard]] Activity currentActivity() const override { return &calls_; }
    std::unique_ptr<SoundPoolBridge> NewSoundPool(int maxStreams, Activity activity) override {
        calls_.maxStreams = maxStreams;
        calls_.activity = activity;
        ++calls_.constructed;
        return std::make_unique<FakeSoundPool>(calls_);
    }

private:
    PoolCalls& calls_;
};

class AudioKitTest : public ::testing::Test {
protected:
    // The switches and the sound centre's tables are static and outlive a test, so each one starts
    // by putting them back. The backend is replaced here, before a test can create a source, so
    // that no start is missed.
    AudioKitTest() {
        RegisterCoreTypes();
        RegisterAudioKitTypes();
        CompmentHelper::RestoreDefaultButtonBinders();
        AndroidSoundCenter::ResetStatics();
        SoundPlayer::IsSoundEffectOn = true;
        BGMPlayer::IsMusicOn = true;
        world.engine().GetService<engine::AudioSystem>()->ReplaceBackend(std::make_unique<RecordingAudio>(started));
    }
    // The destructor body runs before the members go, so the statics are reset while the call
    // record that a fake bridge refers to still exists.
    ~AudioKitTest() override { AndroidSoundCenter::ResetStatics(); }

    /// Gives the engine the fake plug-in.
    void InstallFakePool() {
        // Registered under the interface type, which is how the service is looked up. Call it
        // before the manager's first frame.
        world.engine().SetService<SoundPoolPlatform>(std::make_shared<FakeSoundPoolPlatform>(pool));
    }
    /// A sound-effect service on a new object (created and awake at once).
    SoundClipManager* MakeManager(const std::vector<std::string>& androidFiles = {},
                                  const std::vector<std::string>& preload = {});
    [[nodiscard]] std::vector<std::string> ClipsStarted() const {
        std::vector<std::string> out;
        for (const auto& s : started) out.push_back(s.clip);
        return out;
    }

    // Declared before the world, so it is capturing while the world is built and until it is gone.
    engine::log::Capture log;
    engine::testing::TestWorld world;
    std::vector<Started> started;
    PoolCalls pool;
};

// The object is inactive while the component is added and filled, so the manager wakes at
// SetActive(true) with both lists in place. Filling them on an active object would come too late
// for its Awake.
inline SoundClipManager* AudioKitTest::MakeManager(const std::vector<std::string>& androidFiles,
                                                  const std::vector<std::string>& preload) {
    engine::SceneObject* obj = world.Create("SoundClipManager");
    obj->SetActive(false);
    auto* mgr = obj->AddComponent<SoundClipManager>();
    mgr->andriodAudioArray = androidFiles;
    for (const std::string& path : preload)
        mgr->audioArray.emplace_back(engine::Resources::Load<engine::AudioClip>(path));
    obj->SetActive(true);
    return mgr;
}

/// A clip of `seconds` of a quiet tone, added as the resource "sound/<name>".
inline engine::AudioClip* AddClip(const std::string& name, float seconds) {
    // One channel at 8000 Hz, so frames and samples are the same number: 0.1 s gives 800. A
    // fraction of a frame is cut off.
    const int frames = static_cast<int>(seconds * 8000.0f);
    std::vector<float> samples(static_cast<size_t>(frames), 0.1f);
    auto* clip = engine::Resources::Add("sound/" + name, engine::AudioClip::Create(name, std::move(samples), 1, 8000));
    return static_cast<engine::AudioClip*>(clip);
}

}  // namespace audio_test
