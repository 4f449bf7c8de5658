/*
 * Keeps one boolean in step in three places: the effect service or its settings key, the
 * sound-player switch and the music switch. SetMuted writes the value and Apply passes it on,
 * while each toggle's Update polls IsMuted so that its icon follows a change made elsewhere.
 */
#include "audio/sound_mute_toggle.h"

#include "audio/bgm_player.h"
#include "audio/sound_clip_manager.h"
#include "audio/sound_player.h"
#include "core/compment_helper.h"
#include "data/game_data_save.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

bool SoundMuteToggle::IsMuted() {
    if (SoundClipManager* mgr = SoundClipManager::instance.get()) return mgr->IsMuteSoundEffct();
    return SoundClipManager::ReadStoredMute();
}

void SoundMuteToggle::SetMuted(bool muted) {
    if (SoundClipManager* mgr = SoundClipManager::instance.get()) {
        mgr->SetIsMuteSoundEffct(muted);
    } else {
        // Written under the key the service reads in its Awake, so a service created later starts
        // with this value.
        GameDataSave::SetBool(SoundClipManager::kMuteKey, muted);
    }
    engine::log::Info("sound: {}", muted ? "muted" : "on");
    Apply(muted);
}

void SoundMuteToggle::Apply(bool muted) {
    SoundPlayer::IsSoundEffectOn = !muted;
    // Only a change touches the music: playing it again would restart the track.
    if (BGMPlayer::IsMusicOn == muted) {
        // Equal values mean the two disagree: muted with the music on stops the track, while
        // unmuted with the music on does not get here.
        BGMPlayer::IsMusicOn = !muted;
        BGMPlayer::FlushBGMPlaying();
    }
}

void SoundMuteToggle::Toggle() {
    SetMuted(!IsMuted());
    ShowIcon(IsMuted());
}

void SoundMuteToggle::Awake() {
    if (!icon) icon = gameObject()->GetComponent<engine::Image>();
    // Both static switches start as on, so a stored mute has to be applied when a toggle wakes.
    Apply(IsMuted());
    ShowIcon(IsMuted());
    engine::Ref<SoundMuteToggle> self(this);
    CompmentHelper::SetButtonCall(transform(), [self] {
        if (SoundMuteToggle* t = self.get()) t->Toggle();
    });
}

void SoundMuteToggle::Update() {
    // Another toggle (or code) may have flipped the switch.
    const bool muted = IsMuted();
    if (static_cast<int>(muted) != shown_) ShowIcon(muted);
}

void SoundMuteToggle::ShowIcon(bool muted) {
    // Recorded even without an image or sprite, so Update does not try again each frame.
    shown_ = static_cast<int>(muted);
    engine::Image* image = icon.get();
    if (!image) return;
    engine::Sprite* sprite = muted ? soundOffSprite.get() : soundOnSprite.get();
    if (sprite) image->sprite = sprite;
}

void SoundMuteToggle::Describe(engine::TypeInfo& info) {
    info.Field("icon", &SoundMuteToggle::icon);
    info.Field("soundOnSprite", &SoundMuteToggle::soundOnSprite);
    info.Field("soundOffSprite", &SoundMuteToggle::soundOffSprite);
    info.Method("Toggle", &SoundMuteToggle::Toggle);
}
