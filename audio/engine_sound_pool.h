#pragma once
// The sound pool of the desktop and web builds: what the Android plug-in does,
// done with the engine's audio module. Loaded files become clips from the
// resource folder ("eat.mp3" is the clip "sound/eat", whatever the extension
// there); plays go to a few audio sources on a kept object, a free one when
// there is one, else the one started longest ago.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_pool_bridge.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace engine {
class Engine;
}

class EngineSoundPool final : public SoundPoolBridge {
public:
    explicit EngineSoundPool(int maxStreams, std::string soundDir = "sound/");

    int loadSound(const std::string& fileName) override;
    void playSound(int soundId, float volume) override;
    void unloadSound(int soundId) override;

    /// Plays that reached a stream since construction.
    [[nodiscard]] int playCount() const { return plays_; }
    /// Streams sounding now.
    [[nodiscard]] int playingStreams() const;
    [[nodiscard]] int maxStreams() const { return maxStreams_; }

private:
    /// The streams' object, made again when it has gone (a new engine).
    engine::SceneObject* Holder();

    int maxStreams_;
    std::string soundDir_;
    std::map<int, engine::Ref<engine::AudioClip>> sounds_;
    int nextId_ = 1;
    int plays_ = 0;
    /// Play number at which each stream last started (0: never).
    std::vector<int> startedAt_;
    engine::Ref<engine::SceneObject> holder_;
    std::vector<engine::Ref<engine::AudioSource>> streams_;
};

/// The plug-in's host on these builds: no activity, and `EngineSoundPool` as the plug-in.
class EngineSoundPoolPlatform final : public SoundPoolPlatform {
public:
    [[nodiscard]] Activity currentActivity() const override { return nullptr; }
    std::unique_ptr<SoundPoolBridge> NewSoundPool(int maxStreams, Activity activity) override;
};

/// Makes `EngineSoundPool` the engine's sound-pool plug-in.
void InstallEngineSoundPool(engine::Engine& engine);
