#pragma once
// The game's sound effects: one clip per moment of a run (the shot out of
// the belly, a jump, a pick-up taken, a wall broken, the death, the result),
// played as one-shots on the audio source of this component's object. It
// lives in the persistent part of the game scene, which names the clips; the
// game code only says which moment happened. Without a sound object in the
// scene (tests, tools) nothing plays.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

enum class GameSound { Shot, Jump, PickUp, Wall, Death, Win };

class GameSounds : public engine::Behaviour {
public:
    /// The sound object of the running scene; set on creation.
    static engine::Ref<GameSounds> instance;

    engine::Ref<engine::AudioClip> shot;
    engine::Ref<engine::AudioClip> jump;
    engine::Ref<engine::AudioClip> pickUp;
    engine::Ref<engine::AudioClip> wall;
    engine::Ref<engine::AudioClip> death;
    engine::Ref<engine::AudioClip> win;
    /// Loudness of the effects, 0..1 (times the source's own volume).
    float volume = 1.0f;

    /// Plays the clip of `moment` once, over whatever plays; nothing when the
    /// scene has no sound object, the clip is missing or the object is off.
    static void Play(GameSound moment);
    [[nodiscard]] engine::AudioClip* ClipOf(GameSound moment) const;

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo& info);

private:
    void PlayClip(GameSound moment);
};
