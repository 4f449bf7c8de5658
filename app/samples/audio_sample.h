#pragma once
// The pieces of the audio sample scenes (samples/AudioEffects and
// samples/AudioPlaylist): buttons that play effects through the sound-effect
// service, its pool of sources on screen, and the music playing now.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"

/// The service's pool at work: one cell per pooled source, lit while it
/// sounds, and the index of the source the last effect took.
class AudioSamplePoolView : public engine::Behaviour {
public:
    /// One cell per pooled source, in pool order.
    std::vector<engine::Ref<engine::Image>> cells;
    engine::Color idleColor{0.25f, 0.3f, 0.4f, 1.0f};
    engine::Color playingColor{1.0f, 0.75f, 0.2f, 1.0f};
    /// "source N" of the last effect handed to the pool.
    engine::Ref<engine::Text> lastSource;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    int seenIndex_ = -1;
};

/// A button's action: plays `soundName` through the sound-effect service.
class AudioSampleEffectButton : public engine::Behaviour {
public:
    std::string soundName = "eat";
    float pitch = 1.0f;
    /// Try the native sound pool first.
    bool checkAndroidPlay = false;

    void Play();
    void Awake() override;
    static void Describe(engine::TypeInfo& info);
};

/// A playlist on screen: the row of the track the shared music source plays
/// is lit, and the tracks played so far are listed, newest last.
class AudioSamplePlaylistView : public engine::Behaviour {
public:
    /// One row per track, in playlist order, with the track's clip name.
    std::vector<engine::Ref<engine::Image>> rows;
    std::vector<std::string> trackNames;
    engine::Color idleColor{0.25f, 0.22f, 0.35f, 1.0f};
    engine::Color playingColor{1.0f, 0.75f, 0.2f, 1.0f};
    engine::Ref<engine::Text> history;
    /// Tracks kept in the history line.
    int historyLength = 8;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    std::vector<std::string> played_;
    engine::ObjectId lastClip_;
    float lastTime_ = 0.0f;
};

/// Names the music that the shared music source plays.
class AudioSampleTrackLabel : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
