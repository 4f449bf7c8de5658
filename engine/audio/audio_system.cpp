/*
 * Holds one engine's enabled sources and listeners and runs the backend around each frame.
 * BeginFrame sends the listener state, advances play heads and ticks the sources; EndFrame sends
 * the listener again and then each source's settings, so movement during the frame reaches the
 * output in that frame. InstallAudio chooses the backend, falls back to the null one when no
 * device opens, and adds the two hooks only if the engine has no audio system yet.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// A source listed twice would be ticked twice a frame and its delay would run at double speed, so
// a repeat is ignored.
void AudioSystem::AddSource(AudioSource* s) {
    for (auto& r : sources_)
        if (r.get() == s) return;
    sources_.emplace_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) {
    // Sweeps out refs whose source is gone in the same pass.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == s; });
}

void AudioSystem::AddListener(AudioListener* l) {
    for (auto& r : listeners_)
        if (r.get() == l) return;
    listeners_.emplace_back(l);
    // Tests for exactly 2 so that a third listener does not warn again.
    if (listeners_.size() == 2)
        log::Warn("audio: more than one audio listener is enabled; the first one hears");
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

AudioListener* AudioSystem::listener() const {
    for (auto& r : listeners_)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::PushListener() {
    Vector3 pos;
    Quaternion rot;
    // Without a listener the default pose goes out, but volume and pause are still sent because
    // they are static.
    if (AudioListener* l = listener()) {
        pos = l->transform()->position();
        rot = l->transform()->rotation();
    }
    backend_->SetListener(pos, rot, AudioListener::volume(), AudioListener::pause());
}

void AudioSystem::BeginFrame(float unscaledSeconds) {
    // The pause may have changed since the last frame's end; it holds this frame's time already.
    PushListener();
    // Advance comes before the ticks: one-shots that end in this frame are already stopped when
    // Tick looks for them, and with the null backend a delayed sound started by Tick stays at 0
    // until the next frame.
    backend_->Advance(unscaledSeconds);
    // Copy: a delayed Play may register or drop sources (the copy's storage is kept).
    std::vector<Ref<AudioSource>> live = std::move(tickList_);
    live.assign(sources_.begin(), sources_.end());
    for (auto& r : live)
        if (AudioSource* s = r.get()) s->Tick(*this, unscaledSeconds);
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    live.clear();
    tickList_ = std::move(live);
}

void AudioSystem::EndFrame() {
    PushListener();
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) s->PushParams(*this);
}

void AudioSystem::ReplaceBackend(std::unique_ptr<AudioBackend> backend) {
    // Voices belong to the old backend; sources start again silent.
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) s->ReleaseVoices();
    // Destroys the old backend, so the ids had to go first. Both backends number voices from 1,
    // and a kept id could name another source's voice in the new one.
    backend_ = std::move(backend);
}

AudioSystem* InstallAudio(Engine& engine, bool realDevice, const std::string& deviceName) {
    RegisterAudioTypes();
    // Runs on a second install too, so a volume or pause set earlier does not carry over.
    AudioListener::ResetStatics();
    std::unique_ptr<AudioBackend> backend;
    if (realDevice) {
        std::string error;
        backend = CreateOpenALAudioBackend(deviceName, error);
        if (!backend) log::Warn("audio: {}; sound is off (null backend)", error);
    }
    // No device: the warning above is the one line about it.
    const bool fellBack = realDevice && !backend;
    // `fellBack` is taken before this line because the pointer is filled from here on and no
    // longer shows that the device failed.
    if (!backend) backend = CreateNullAudioBackend();
    if (realDevice && !fellBack) {
        log::Info("audio: {} backend", backend->name());
    } else if (!fellBack) {
        log::Debug("audio: {} backend", backend->name());
    }
    if (AudioSystem* existing = engine.GetService<AudioSystem>()) {
        // Installed again (a test switching to a device): the hooks stay, the backend changes.
        existing->ReplaceBackend(std::move(backend));
        return existing;
    }
    AudioSystem* sys = engine.SetService(std::make_shared<AudioSystem>(std::move(backend)));
    Engine* e = &engine;
    // Both hooks look the service up on each call instead of holding `sys`, so they do nothing if
    // it is gone.
    engine.AddHook(
        Phase::Input,
        [e] {
            if (AudioSystem* a = e->GetService<AudioSystem>()) a->BeginFrame(Time::unscaledDeltaTime());
        },
        -1000);
    engine.AddHook(
        Phase::AfterFrameSteps,
        [e] {
            if (AudioSystem* a = e->GetService<AudioSystem>()) a->EndFrame();
        },
        1000);
    return sys;
}

}  // namespace engine
