// The stored mute switch on a real OpenAL device: OpenAL Soft's wave-file
// backend records what would reach the speakers while the built-in player
// plays in the game scene, paced in real time (the device records in real
// time). Muted, the recording is silence; unmuted, the music and the run are
// in it. Skipped where OpenAL Soft's wave backend does not open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/auto_player.h"
#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/testing/test_world.h"
#include "game/life_player.h"
#include "game/publisher_analytics.h"
#include "game/register_types.h"
#include "util/random_helper.h"

namespace fs = std::filesystem;

namespace {

struct Recording {
    bool launched = false;  ///< the runner left the belly (the shot, and later sounds, were due)
    float peak = -1.0f;     ///< loudest sample; -1 when nothing was recorded
    float seconds = 0.0f;
};

/// Plays the game scene for `frames` frames of 1/60 s, each taking its time, on the wave device.
Recording PlayOnTheDevice(const fs::path& wav, bool muted, int frames) {
    Recording r;
    {
        engine::testing::TestWorld world(engine::testing::TestWorldOptions(1.0f / 60.0f));
        RegisterCoreTypes();
        RegisterGameTypes();
        world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
        std::string error;
        auto device = engine::CreateOpenALAudioBackend("", error);
        if (!device) return r;
        world.engine().GetService<engine::AudioSystem>()->ReplaceBackend(std::move(device));
        auto input = std::make_shared<engine::ScriptedInput>();
        world.engine().GetService<engine::InputState>()->SetBackend(input);
        RandomHelper::SetSeed(3);
        if (muted) engine::PlayerPrefs::SetString("IsMuteSoundEffctBool", "True");
        if (!engine::SceneManager::LoadScene("Game")) return r;
        auto* bot = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        bot->input = input;
        bot->runsWanted = 1;
        std::FILE* sink = std::fopen("/dev/null", "w");
        bot->out = sink;
        auto next = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            world.Step(1);
            if (LifePlayer* lp = LifePlayer::instance.get(); lp && lp->gameObject()->activeSelf())
                r.launched = true;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        std::fclose(sink);
        engine::Application::ResetQuit();
        // Back to the null backend: the device closes and the wave file is complete.
        world.engine().GetService<engine::AudioSystem>()->ReplaceBackend(engine::CreateNullAudioBackend());
    }
    std::string error;
    auto clip = engine::AudioClip::LoadFile(wav.string(), error);
    if (!clip) return r;
    r.peak = 0.0f;
    for (float v : clip->data())
        r.peak = std::max(r.peak, std::abs(v));
    r.seconds = clip->length();
    return r;
}

TEST(MuteOnADevice, MutedMeansSilenceInTheRecordingUnmutedMeansSound) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("lifespan_mute_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav";
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").string().c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);

    const Recording muted = PlayOnTheDevice(wav, true, 300);
    if (muted.peak < 0.0f) {
        fs::remove_all(dir);
        GTEST_SKIP() << "OpenAL Soft's wave backend did not record (no OpenAL Soft, or OpenAL was "
                        "configured earlier in this process)";
    }
    fs::remove(wav);
    const Recording on = PlayOnTheDevice(wav, false, 300);
    fs::remove_all(dir);
    std::printf("muted: %.1f s recorded, peak %.4f; unmuted: %.1f s, peak %.4f\n",
                static_cast<double>(muted.seconds), static_cast<double>(muted.peak),
                static_cast<double>(on.seconds), static_cast<double>(on.peak));
    EXPECT_TRUE(muted.launched) << "the run must have started for its sounds to be due";
    EXPECT_GT(muted.seconds, 2.0f);
    EXPECT_EQ(muted.peak, 0.0f) << "muted: the recording must be silence";
    EXPECT_TRUE(on.launched);
    EXPECT_GT(on.peak, 0.02f) << "unmuted: the music and the run must be heard";
}

}  // namespace
