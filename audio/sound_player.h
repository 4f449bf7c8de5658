#pragma once
// Plays one clip when its object starts, after a delay, or on a click of its
// button. The clip is offered to the native sound pool first; otherwise it
// plays on an audio source of this object (or of a temporary one), with the
// clip registered in the sound-effect service.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

enum class SoundEffectPlayType { PlayAtStart = 0, PlayOnClick = 1 };

class SoundPlayer : public engine::Behaviour {
public:
    SoundEffectPlayType playtype = SoundEffectPlayType::PlayAtStart;
    /// Seconds before playing at start.
    float DelayTime = 0.0f;
    engine::Ref<engine::AudioClip> audioClip;
    /// The clickable object for PlayOnClick; this object when none.
    engine::Ref<engine::SceneObject> button;
    /// Play from a new "TempSoundPlayer" object that lives `newObjectdeadTime` seconds.
    bool IsNeedCreateNewObject = false;
    float newObjectdeadTime = 5.0f;
    /// Never hand this clip to the native sound pool.
    bool DontUseAndroidSoundPool = false;
    /// Switch of every sound player; on from the start (music's switch is too).
    static inline bool IsSoundEffectOn = true;
    /// The source last used.
    engine::Ref<engine::AudioSource> playingAudio;

    /// Plays the clip now, unless the switch is off, there is no clip or no sound-effect service.
    void StartPlay();

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
