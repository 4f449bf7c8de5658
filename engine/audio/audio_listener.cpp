/*
 * Keeps the audio system's listener list in step with enabling; without a current engine or audio
 * system, both hooks do nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/type_info_impl.h"

namespace engine {

void AudioListener::OnEnable() {
    if (Engine* e = Engine::Current())
        if (AudioSystem* a = e->GetService<AudioSystem>()) a->AddListener(this);
}

void AudioListener::OnDisable() {
    if (Engine* e = Engine::Current())
        if (AudioSystem* a = e->GetService<AudioSystem>()) a->RemoveListener(this);
}

void AudioListener::Describe(TypeInfo&) {}

}  // namespace engine
