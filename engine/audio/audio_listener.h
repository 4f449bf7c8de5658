#pragma once
// The ears of the scene: the first enabled listener's placement is where 3D
// sources are heard from. The static volume and pause act on all sound.
#include "engine/core/component.h"

namespace engine {

class TypeInfo;

class AudioListener : public Behaviour {
public:
    /// Master volume of all sound, 0..1.
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    /// Pauses every source (except those with ignoreListenerPause) until cleared.
    static bool pause() { return pause_; }
    static void SetPause(bool p) { pause_ = p; }
    /// Back to volume 1, not paused (a new engine).
    static void ResetStatics() {
        volume_ = 1.0f;
        pause_ = false;
    }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo& info);

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace engine
