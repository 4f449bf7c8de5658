#pragma once
// The native sound pool that `AndroidSoundCenter` hands short effects to. On
// Android it is a Java plug-in reached through the engine's Java bridge; on
// the desktop and web builds `EngineSoundPool` stands in for it and plays
// through the engine's audio module; tests install a recording fake.
#include <memory>
#include <string>

/// The calls the plug-in offers: load a file, play it by id, unload it.
class SoundPoolBridge {
public:
    virtual ~SoundPoolBridge() = default;
    /// Loads a sound file ("eat.mp3"); its id, 0 or more, or a negative id when the load failed.
    virtual int loadSound(const std::string& fileName) = 0;
    /// Plays a loaded sound once at `volume` (the plug-in's own scale); no result.
    virtual void playSound(int soundId, float volume) = 0;
    virtual void unloadSound(int soundId) = 0;
};

/// What stands for the engine's Android player class: the current activity
/// (an opaque handle; none on the desktop) and the plug-in's constructor.
/// Installed as an engine service; without one there is no plug-in.
class SoundPoolPlatform {
public:
    using Activity = const void*;
    virtual ~SoundPoolPlatform() = default;
    /// The player class's static "currentActivity".
    [[nodiscard]] virtual Activity currentActivity() const = 0;
    /// A new plug-in instance constructed with (`maxStreams`, `activity`).
    virtual std::unique_ptr<SoundPoolBridge> NewSoundPool(int maxStreams, Activity activity) = 0;
};
