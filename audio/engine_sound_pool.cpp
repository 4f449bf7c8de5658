/*
 * Maps plug-in style ids to engine clips and plays them on a fixed set of audio sources. loadSound
 * fills the id table; playSound looks the id up, has Holder build the sources on first use, then
 * picks a stream. The play counter doubles as a clock: its value is stamped into startedAt_ at
 * each start, which is how the oldest stream is found.
 */
#include "audio/engine_sound_pool.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"

// At least one stream is kept, because playSound indexes the list from 0 without a check for an
// empty one.
EngineSoundPool::EngineSoundPool(int maxStreams, std::string soundDir)
    : maxStreams_(std::max(1, maxStreams)), soundDir_(std::move(soundDir)) {}

int EngineSoundPool::loadSound(const std::string& fileName) {
    const std::string name = fileName.substr(0, fileName.find('.'));
    engine::AudioClip* clip = name.empty() ? nullptr : engine::Resources::Load<engine::AudioClip>(soundDir_ + name);
    if (!clip) {
        engine::log::Warn("sound pool: no sound '{}' under {}", fileName, soundDir_);
        return -1;
    }
    // Ids only count up from 1, so the id of an unloaded sound is not given to another.
    const int id = nextId_++;
    sounds_[id] = clip;
    return id;
}

void EngineSoundPool::unloadSound(int soundId) {
    sounds_.erase(soundId);
}

engine::SceneObject* EngineSoundPool::Holder() {
    if (engine::SceneObject* h = holder_.get()) return h;
    if (!engine::Engine::Current()) return nullptr;
    engine::SceneObject* h = engine::SceneObject::Create("SoundPoolStreams");
    engine::DontDestroyOnLoad(h);
    // The old references belong to a holder that has gone. The streams and their start stamps are
    // rebuilt together, since playSound uses one index for both.
    streams_.clear();
    for (int i = 0; i < maxStreams_; ++i) {
        auto* s = h->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        streams_.emplace_back(s);
    }
    startedAt_.assign(streams_.size(), 0);
    holder_ = h;
    return h;
}

void EngineSoundPool::playSound(int soundId, float volume) {
    auto it = sounds_.find(soundId);
    engine::AudioClip* clip = it == sounds_.end() ? nullptr : it->second.get();
    if (!clip || !Holder()) return;
    // A free stream, else the one started longest ago.
    size_t pick = 0;
    for (size_t k = 0; k < streams_.size(); ++k) {
        engine::AudioSource* s = streams_[k].get();
        if (s && !s->isPlaying()) {
            pick = k;
            break;
        }
        // With all streams busy and stamps 4, 2, 3, pick moves to index 1 and stays there.
        if (startedAt_[k] < startedAt_[pick]) pick = k;
    }
    engine::AudioSource* stream = streams_[pick].get();
    if (!stream) return;
    stream->clip = clip;
    stream->volume = std::clamp(volume, 0.0f, 1.0f);
    stream->Play();
    startedAt_[pick] = ++plays_;
}

int EngineSoundPool::playingStreams() const {
    return static_cast<int>(std::count_if(streams_.begin(), streams_.end(), [](const auto& s) {
        return s && s->isPlaying();
    }));
}

std::unique_ptr<SoundPoolBridge> EngineSoundPoolPlatform::NewSoundPool(int maxStreams, Activity) {
    return std::make_unique<EngineSoundPool>(maxStreams);
}

void InstallEngineSoundPool(engine::Engine& engine) {
    engine.SetService<SoundPoolPlatform>(std::make_shared<EngineSoundPoolPlatform>());
}
