/*
 * Drives backend voices for one scene object: a main voice, made on the first Play and reused
 * until released, and a separate voice for each one-shot. Tick counts down a delayed Play and
 * frees ended one-shots, while PushParams resends the current fields, so a changed volume or
 * position is heard without another Play. Voice ids mean something only to the backend that issued
 * them, so ReleaseVoices has to run while that backend is still in place. After it the source
 * holds no voices, and the next Play creates one.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

// `voice_`, `oneShots_` and `delay_` keep their defaults. If the ids were copied, destroying the
// copy would destroy the original's voices.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      spatialBlend(other.spatialBlend),
      priority(other.priority),
      ignoreListenerPause(other.ignoreListenerPause) {}

AudioSource::~AudioSource() {
    ReleaseVoices();
}

AudioSystem* AudioSource::System() const {
    Engine* e = Engine::Current();
    return e ? e->GetService<AudioSystem>() : nullptr;
}

VoiceParams AudioSource::Params(float scale) const {
    VoiceParams p;
    // Clamps `volume` but not the product: volume 0.5 at scale 3 gives a gain of 1.5, which the
    // OpenAL backend then cuts to 1.
    p.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * scale;
    p.pitch = pitch;
    p.loop = loop;
    p.spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    p.ignoreListenerPause = ignoreListenerPause;
    if (Transform* t = transform()) p.position = t->position();
    return p;
}

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys) return;
    if (!isActiveAndEnabled()) {
        log::Warn("AudioSource on '{}': cannot play a disabled source", GetName());
        return;
    }
    // Cancels a waiting delayed start; a value left at zero or above would make Tick start the
    // clip a second time.
    delay_ = -1.0f;
    AudioClip* c = clip.get();
    if (!c) {
        // A source without a clip plays nothing (a missing sound is not an error).
        if (voice_) sys->backend().Stop(voice_);
        return;
    }
    // Id 0 means no voice. Stop keeps the id, so replaying the clip does not take another voice
    // from the device.
    if (!voice_) voice_ = sys->backend().CreateVoice();
    sys->backend().Start(voice_, *c, Params(1.0f), 0.0f);
}

void AudioSource::PlayDelayed(float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        Play();
        return;
    }
    if (!isActiveAndEnabled()) {
        log::Warn("AudioSource on '{}': cannot play a disabled source", GetName());
        return;
    }
    // Silences the main voice but keeps it for the delayed start; one-shots play on.
    if (AudioSystem* sys = System(); sys && voice_) sys->backend().Stop(voice_);
    delay_ = delaySeconds;
}

void AudioSource::Stop() {
    delay_ = -1.0f;
    AudioSystem* sys = System();
    if (!sys) return;
    if (voice_) sys->backend().Stop(voice_);
    // One-shot voices are destroyed rather than stopped, because each serves a single sound and is
    // not reused.
    for (auto& s : oneShots_)
        sys->backend().DestroyVoice(s.voice);
    oneShots_.clear();
}

// Reaches the main voice alone: one-shots and a waiting delay run on.
void AudioSource::Pause() {
    if (AudioSystem* sys = System(); sys && voice_) sys->backend().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = System(); sys && voice_) sys->backend().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys || !oneShot) return;
    if (!isActiveAndEnabled()) {
        log::Warn("AudioSource on '{}': cannot play a disabled source", GetName());
        return;
    }
    VoiceParams p = Params(std::max(0.0f, volumeScale));
    p.loop = false;  // a one-shot never loops
    AudioBackend::VoiceId v = sys->backend().CreateVoice();
    sys->backend().Start(v, *oneShot, p, 0.0f);
    // Stores the same clamped scale that was used for the start, so PushParams arrives at the same
    // gain on later frames.
    oneShots_.push_back(OneShot{v, std::max(0.0f, volumeScale)});
}

bool AudioSource::isPlaying() const {
    // A waiting start counts before any voice exists, so the backend is not asked.
    if (delay_ >= 0.0f) return true;
    AudioSystem* sys = System();
    return sys && voice_ && sys->backend().IsPlaying(voice_);
}

float AudioSource::time() const {
    AudioSystem* sys = System();
    return sys && voice_ ? sys->backend().Time(voice_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* sys = System(); sys && voice_) sys->backend().SetTime(voice_, seconds);
}

int AudioSource::playingOneShotCount() const {
    AudioSystem* sys = System();
    if (!sys) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) {
        return sys->backend().IsPlaying(s.voice);
    }));
}

void AudioSource::OnEnable() {
    if (AudioSystem* sys = System()) sys->AddSource(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, as it does when its object is deactivated.
    ReleaseVoices();
    // Once off the list, ReplaceBackend can no longer reach this source, so its voice ids must
    // already be given up.
    if (AudioSystem* sys = System()) sys->RemoveSource(this);
}

void AudioSource::OnDestroy() {
    ReleaseVoices();
}

void AudioSource::ReleaseVoices() {
    AudioSystem* sys = System();
    if (sys) {
        if (voice_) sys->backend().DestroyVoice(voice_);
        for (auto& s : oneShots_)
            sys->backend().DestroyVoice(s.voice);
    }
    // Reset even when there is no audio system. OnDisable, OnDestroy and the destructor can follow
    // one another, and the later calls then find nothing to destroy.
    voice_ = 0;
    oneShots_.clear();
    delay_ = -1.0f;
}

void AudioSource::Tick(AudioSystem& sys, float unscaledSeconds) {
    if (delay_ >= 0.0f) {
        // The listener pause holds delayed starts too.
        if (!AudioListener::pause() || ignoreListenerPause) delay_ -= unscaledSeconds;
        // After PlayDelayed(0.05f) with frames of 0.02 s, the delay runs through about 0.03 and
        // 0.01 to -0.01, so Play comes on the third tick.
        if (delay_ <= 0.0f) Play();
    }
    std::erase_if(oneShots_, [&](const OneShot& s) {
        // A paused voice does not read as playing, so both questions are needed before a voice
        // counts as ended and is destroyed.
        if (sys.backend().IsPlaying(s.voice) || sys.backend().IsPaused(s.voice)) return false;
        sys.backend().DestroyVoice(s.voice);
        return true;
    });
}

void AudioSource::PushParams(AudioSystem& sys) {
    if (voice_) sys.backend().Update(voice_, Params(1.0f));
    for (auto& s : oneShots_) {
        VoiceParams p = Params(s.scale);
        // Params copies `loop` from the source; without this line a looping source would turn its
        // one-shots into loops at the first push.
        p.loop = false;
        sys.backend().Update(s.voice, p);
    }
}

void AudioSource::Describe(TypeInfo& info) {
    info.Field("clip", &AudioSource::clip);
    info.Field("volume", &AudioSource::volume);
    info.Field("pitch", &AudioSource::pitch);
    info.Field("loop", &AudioSource::loop);
    info.Field("playOnAwake", &AudioSource::playOnAwake);
    info.Field("mute", &AudioSource::mute);
    info.Field("spatialBlend", &AudioSource::spatialBlend);
    info.Field("priority", &AudioSource::priority);
    info.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    info.Method("Play", &AudioSource::Play);
    info.Method("Stop", &AudioSource::Stop);
    info.Method("Pause", &AudioSource::Pause);
    info.Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
