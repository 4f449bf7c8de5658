/*
 * Decides when StartPlay runs: from a button callback, straight from Awake when there is no delay,
 * or from Update once the countdown ends. Playing at start disables the component afterwards, so
 * it happens once; the click route disables it from the outset, so Update does not play the clip
 * unasked, and each click calls StartPlay directly.
 */
#include "audio/sound_player.h"

#include "audio/android_sound_center.h"
#include "audio/sound_clip_manager.h"
#include "core/compment_helper.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void SoundPlayer::Awake() {
    if (playtype == SoundEffectPlayType::PlayOnClick) {
        SetEnabled(false);
        if (!button) button = gameObject();
        engine::Ref<SoundPlayer> self(this);
        CompmentHelper::SetButtonCall(button->transform(), [self] {
            if (SoundPlayer* p = self.get()) p->StartPlay();
        });
        return;
    }
    if (DelayTime <= 0.0f) {
        StartPlay();
        SetEnabled(false);
    }
}

void SoundPlayer::Update() {
    if (DelayTime > 0.0f) {
        // A delay of 0.5 with frames of 0.2 leaves 0.3, 0.1 and then -0.1, so the clip starts on
        // the third frame.
        DelayTime -= engine::Time::deltaTime();
        if (DelayTime > 0.0f) return;
    }
    StartPlay();
    SetEnabled(false);
}

void SoundPlayer::StartPlay() {
    engine::AudioClip* clip = audioClip.get();
    SoundClipManager* mgr = SoundClipManager::instance.get();
    if (!IsSoundEffectOn || !clip || !mgr) return;
    // True means the native pool has taken the play, so no engine source is touched.
    if (!DontUseAndroidSoundPool && AndroidSoundCenter::playSound(clip->name, 1.0f)) return;
    engine::SceneObject* target = gameObject();
    if (IsNeedCreateNewObject) {
        target = engine::SceneObject::Create("TempSoundPlayer");
        // The removal is booked at creation, so a clip longer than newObjectdeadTime is cut off
        // with its object.
        engine::Destroy(target, newObjectdeadTime);
    }
    engine::AudioSource* source = target->GetComponent<engine::AudioSource>();
    if (!source) {
        source = target->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    playingAudio = source;
    // The service may hand back a different clip, registered earlier under the same name.
    source->clip = mgr->GetLoadedClip(clip);
    source->Play();
}

void SoundPlayer::Describe(engine::TypeInfo& info) {
    info.Field("playtype", &SoundPlayer::playtype);
    info.Field("DelayTime", &SoundPlayer::DelayTime);
    info.Field("audioClip", &SoundPlayer::audioClip);
    info.Field("button", &SoundPlayer::button);
    info.Field("IsNeedCreateNewObject", &SoundPlayer::IsNeedCreateNewObject);
    info.Field("newObjectdeadTime", &SoundPlayer::newObjectdeadTime);
    info.Field("DontUseAndroidSoundPool", &SoundPlayer::DontUseAndroidSoundPool);
    info.Field("playingAudio", &SoundPlayer::playingAudio);
    info.Method("StartPlay", &SoundPlayer::StartPlay);
}
