/*
 * Turns a moment of the run into a one-shot sound. The static `Play` looks up the current sound
 * object, which picks the clip and plays it on its own audio source, adding one at the first need.
 * Each step that finds nothing ends the call silently, so callers need no checks.
 */
#include "game/game_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

engine::Ref<GameSounds> GameSounds::instance;

void GameSounds::Awake() {
    // The newest sound object speaks (a reloaded scene brings its own).
    instance = engine::Ref<GameSounds>(this);
}

void GameSounds::OnDestroy() {
    // Clears the entry only if it is still this object's. When a new scene's object wakes before
    // the old one is destroyed, the old one must not silence it.
    if (instance.get() == this) instance.reset();
}

engine::AudioClip* GameSounds::ClipOf(GameSound moment) const {
    switch (moment) {
        case GameSound::Shot:
            return shot.get();
        case GameSound::Jump:
            return jump.get();
        case GameSound::PickUp:
            return pickUp.get();
        case GameSound::Wall:
            return wall.get();
        case GameSound::Death:
            return death.get();
        case GameSound::Win:
            return win.get();
    }
    return nullptr;
}

void GameSounds::Play(GameSound moment) {
    if (GameSounds* s = instance.get()) s->PlayClip(moment);
}

void GameSounds::PlayClip(GameSound moment) {
    if (!isActiveAndEnabled()) return;
    engine::AudioClip* clip = ClipOf(moment);
    // Checked before the source is looked up, so a moment without a clip does not add an audio
    // source.
    if (!clip) return;
    engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    if (!source->isActiveAndEnabled()) return;
    source->PlayOneShot(clip, volume);
}

void GameSounds::Describe(engine::TypeInfo& info) {
    info.Field("shot", &GameSounds::shot);
    info.Field("jump", &GameSounds::jump);
    info.Field("pickUp", &GameSounds::pickUp);
    info.Field("wall", &GameSounds::wall);
    info.Field("death", &GameSounds::death);
    info.Field("win", &GameSounds::win);
    info.Field("volume", &GameSounds::volume);
}
