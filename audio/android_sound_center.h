#pragma once
// The bridge to the native sound-pool plug-in: on its first frame it builds
// the plug-in (5 streams, the current activity) and loads the files the
// sound-effect service lists; later effects named by their bare sound name
// ("eat" for eat.mp3) are played by the plug-in instead of an audio source.
// Without a plug-in on the platform nothing is built and every effect takes
// the engine's audio path.
#include <map>
#include <memory>
#include <string>

#include "audio/sound_pool_bridge.h"
#include "engine/core/component.h"

class AndroidSoundCenter : public engine::Behaviour {
public:
    /// Set once the plug-in is built.
    bool isAndroid = false;

    /// The activity handed to the plug-in (none on the desktop).
    static inline SoundPoolPlatform::Activity currentActivity = nullptr;
    /// The plug-in object; null until `InitAndroid` built one.
    static inline std::unique_ptr<SoundPoolBridge> soundPool;
    /// Sound name -> id the plug-in returned at its load.
    static inline std::map<std::string, int> _SoundIDDic;

    /// Builds the plug-in with (5, activity) and loads `SoundClipManager::instance->andriodAudioArray`;
    /// with no plug-in on this platform it only logs that.
    void InitAndroid();
    /// The plug-in is built and loaded `soundname`.
    [[nodiscard]] bool IsCanPlay(const std::string& soundname) const;
    /// Plays `soundname` through the plug-in at volume 1; false when it cannot.
    bool play(const std::string& soundname);

    /// Loads a file ("eat.mp3") into the plug-in under its name ("eat"), once.
    static void loadSound(const std::string& soundFileName);
    /// False when `soundname` was never loaded.
    static bool playSound(const std::string& soundname, float volume);
    static void unloadSound(int soundId);
    /// The text before the first "." (a name without one is all name).
    [[nodiscard]] static std::string GetName(const std::string& fileName);
    /// The text after the first "." (empty without one).
    [[nodiscard]] static std::string GetFileTypeName(const std::string& fileName);

    /// Forgets the plug-in and its ids (a new engine in tests).
    static void ResetStatics();

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
