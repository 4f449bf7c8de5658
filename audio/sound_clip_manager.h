#pragma once
// The one sound-effect service: clips cached by name, a pool of audio
// sources handed out strictly in turn, the stored mute switch, and the link
// to the native sound pool. It survives scene changes; a copy brought by a
// reloaded scene removes itself.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class AndroidSoundCenter;

class SoundClipManager : public engine::Behaviour {
public:
    /// The one live service.
    static engine::Ref<SoundClipManager> instance;
    /// Settings-store key of the mute switch (a typed boolean: "True"/"False" under key + "Bool").
    static constexpr const char* kMuteKey = "IsMuteSoundEffct";

    /// Loaded clips by clip name.
    std::map<std::string, engine::Ref<engine::AudioClip>> _soundDictionary;
    /// Clips registered on creation.
    std::vector<engine::Ref<engine::AudioClip>> audioArray;
    /// Files handed to the native sound pool when it starts ("eat.mp3").
    std::vector<std::string> andriodAudioArray;
    int NumPlayer = 10;
    std::vector<engine::Ref<engine::AudioSource>> playerList;
    /// Next pool entry to hand out.
    int FreePlayerIndex = 0;
    /// Resource folder of effect clips.
    std::string soundFileDir = "sound/";
    /// Used when a caller asks for native playback; may be absent.
    engine::Ref<AndroidSoundCenter> androidSound;

    [[nodiscard]] bool IsMuteSoundEffct() const { return _IsMuteSoundEffct; }
    /// Sets the switch and stores it at once.
    void SetIsMuteSoundEffct(bool muted);
    /// The stored switch (missing: not muted).
    [[nodiscard]] static bool ReadStoredMute();

    /// Plays a clip by name on the next pooled source at `pich`, loading "sound/" + name on a
    /// cache miss; with `checkAndroidPlay` the native pool is tried first. Nothing when muted.
    void playGameSoundEffect(const std::string& soundFileName, float pich, bool checkAndroidPlay);
    /// The source at `FreePlayerIndex`, which then moves on (wrapping): in turn, playing or not.
    engine::AudioSource* GetAFreePlayer();
    /// The registered clip named as `clip`, registering `clip` first when the name is new.
    engine::AudioClip* GetLoadedClip(engine::AudioClip* clip);
    /// The registered clip of that name, or null.
    [[nodiscard]] engine::AudioClip* GetClip(const std::string& audioEffectName) const;

    void Awake() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Register(engine::AudioClip* clip);
    bool _IsMuteSoundEffct = false;
    /// Names already reported missing (once each).
    std::set<std::string> missingLogged_;
};
