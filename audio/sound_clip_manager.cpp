/*
 * Turns an effect name into a playing audio source. playGameSoundEffect stops at the mute switch,
 * may offer the name to the native pool, then looks in the clip cache, loads from the resource
 * folder on a miss, and starts the clip on the next pooled source. Awake has to run first, since
 * it reads the stored switch and builds the pool; with an empty pool no engine source plays. Clips
 * enter the cache through Register, which keeps the first live clip of a name.
 */
#include "audio/sound_clip_manager.h"

#include "audio/android_sound_center.h"
#include "core/compment_helper.h"
#include "core/keep_first_instance.h"
#include "data/game_data_save.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

engine::Ref<SoundClipManager> SoundClipManager::instance;

bool SoundClipManager::ReadStoredMute() {
    return GameDataSave::GetBool(kMuteKey);
}

void SoundClipManager::SetIsMuteSoundEffct(bool muted) {
    _IsMuteSoundEffct = muted;
    GameDataSave::SetBool(kMuteKey, muted);
}

void SoundClipManager::Awake() {
    _IsMuteSoundEffct = ReadStoredMute();
    // A copy leaves here, before it could build a second pool of sources.
    if (!KeepFirstInstance(instance, this)) return;
    _soundDictionary.clear();
    for (const auto& clip : audioArray)
        if (engine::AudioClip* c = clip.get()) Register(c);
    playerList.clear();
    for (int i = 0; i < NumPlayer; ++i) {
        engine::SceneObject* child = engine::SceneObject::Create("", transform());
        auto* source = child->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        playerList.emplace_back(source);
    }
    auto* center = CompmentHelper::GetOrAddCompment<AndroidSoundCenter>(gameObject());
    // A centre already set through the described field is kept.
    if (!androidSound) androidSound = center;
}

void SoundClipManager::Register(engine::AudioClip* clip) {
    auto it = _soundDictionary.find(clip->name);
    // A name whose clip has been unloaded since is registered again.
    if (it != _soundDictionary.end() && it->second) return;
    clip->LoadAudioData();
    _soundDictionary[clip->name] = clip;
}

void SoundClipManager::playGameSoundEffect(const std::string& soundFileName, float pich,
                                           bool checkAndroidPlay) {
    if (_IsMuteSoundEffct) return;
    if (checkAndroidPlay) {
        // The native call takes no pitch, so pich matters only on the engine path.
        if (AndroidSoundCenter* native = androidSound.get(); native && native->play(soundFileName)) return;
    }
    engine::AudioClip* clip = GetClip(soundFileName);
    if (!clip) {
        // A missing file leaves the source without a clip: it plays nothing, and the pool still moves on.
        clip = engine::Resources::Load<engine::AudioClip>(soundFileDir + soundFileName);
        if (clip) {
            Register(clip);
            // Looked up again by the clip's own name, because Register may have kept an earlier
            // live clip of that name, and then that one is played.
            clip = GetClip(clip->name);
        } else if (missingLogged_.insert(soundFileName).second) {
            engine::log::Warn("SoundClipManager: no sound '{}{}'; that effect stays silent", soundFileDir,
                              soundFileName);
        }
    }
    engine::AudioSource* source = GetAFreePlayer();
    if (!source) return;
    source->clip = clip;
    source->pitch = pich;
    source->Play();
}

engine::AudioSource* SoundClipManager::GetAFreePlayer() {
    if (playerList.empty()) return nullptr;
    // FreePlayerIndex is a described field and may start out of range, so it is put right before
    // it indexes the list.
    if (FreePlayerIndex < 0 || FreePlayerIndex >= static_cast<int>(playerList.size())) FreePlayerIndex = 0;
    engine::AudioSource* source = playerList[static_cast<size_t>(FreePlayerIndex)].get();
    ++FreePlayerIndex;
    // With ten sources, index 9 is handed out and the next call gets 0; that source takes the new
    // clip even if it is still sounding.
    if (FreePlayerIndex >= static_cast<int>(playerList.size())) FreePlayerIndex = 0;
    return source;
}

engine::AudioClip* SoundClipManager::GetLoadedClip(engine::AudioClip* clip) {
    if (!clip) return nullptr;
    // When another live clip already holds this name, that one is returned, not the argument.
    Register(clip);
    return GetClip(clip->name);
}

engine::AudioClip* SoundClipManager::GetClip(const std::string& audioEffectName) const {
    auto it = _soundDictionary.find(audioEffectName);
    return it == _soundDictionary.end() ? nullptr : it->second.get();
}

void SoundClipManager::Describe(engine::TypeInfo& info) {
    info.Field("audioArray", &SoundClipManager::audioArray);
    info.Field("andriodAudioArray", &SoundClipManager::andriodAudioArray);
    info.Field("NumPlayer", &SoundClipManager::NumPlayer);
    info.Field("FreePlayerIndex", &SoundClipManager::FreePlayerIndex);
    info.Field("soundFileDir", &SoundClipManager::soundFileDir);
    info.Field("androidSound", &SoundClipManager::androidSound);
}
