#pragma once
// Plays audio clips on a scene object: one main clip (Play/Stop/Pause) plus
// any number of overlapping one-shots.
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;
class TypeInfo;

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    /// Copies the settings; a copy plays nothing until told to.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    Ref<AudioClip> clip;
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< playback rate; 2 plays twice as fast (and half as long)
    bool loop = false;
    bool playOnAwake = true;  ///< plays `clip` whenever the source becomes enabled
    bool mute = false;
    float spatialBlend = 0.0f;  ///< 0: 2D, 1: positioned at the object
    int priority = 128;
    bool ignoreListenerPause = false;

    /// Starts `clip` from the beginning (restarts it when it plays). Needs an enabled source on an active
    /// object.
    void Play();
    /// Starts `clip` after `delaySeconds` of unscaled frame time; isPlaying reads true while it waits.
    void PlayDelayed(float delaySeconds);
    /// Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `oneShot` once over whatever plays, at `volumeScale` × volume; `clip` and isPlaying are
    /// untouched.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);

    /// The main clip sounds (or waits for its delay); false while paused.
    [[nodiscard]] bool isPlaying() const;
    /// Seconds into the main clip.
    [[nodiscard]] float time() const;
    void SetTime(float seconds);
    /// One-shots still sounding.
    [[nodiscard]] int playingOneShotCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo& info);

    // ---- audio system use ----
    void Tick(AudioSystem& sys, float unscaledSeconds);
    void PushParams(AudioSystem& sys);
    /// Gives the backend's voices back (silences the source).
    void ReleaseVoices();

private:
    AudioSystem* System() const;
    VoiceParams Params(float scale) const;

    AudioBackend::VoiceId voice_ = 0;
    struct OneShot {
        AudioBackend::VoiceId voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    float delay_ = -1.0f;  ///< seconds until a delayed Play; negative: none pending
};

}  // namespace engine
