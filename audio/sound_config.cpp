/*
 * Looks the service up at each call, so no stale pointer is kept.
 */
#include "audio/sound_config.h"

#include "audio/sound_clip_manager.h"

void SoundConfig::Play(const std::string& name) {
    if (SoundClipManager* mgr = SoundClipManager::instance.get()) mgr->playGameSoundEffect(name, 1.0f, false);
}
