#pragma once
// Sound output behind one small interface: OpenAL Soft on a device, or a
// null backend that plays nothing but keeps every voice's play head moving
// with frame time, so headless runs see the same isPlaying/time as a device.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip;

/// What a playing voice needs from its source, pushed every frame.
struct VoiceParams {
    float gain = 1.0f;  ///< volume with mute applied (the listener volume is separate)
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  ///< 0: plain 2D, 1: positioned in the world
    Vector3 position;
    bool ignoreListenerPause = false;
};

class AudioBackend {
public:
    using VoiceId = uint32_t;
    virtual ~AudioBackend() = default;

    [[nodiscard]] virtual std::string name() const = 0;
    /// True when samples reach a device.
    [[nodiscard]] virtual bool realDevice() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId v) = 0;
    /// Starts `clip` on the voice from `offsetSeconds` (restarts a voice that plays).
    virtual void Start(VoiceId v, const AudioClip& clip, const VoiceParams& p, float offsetSeconds) = 0;
    virtual void Stop(VoiceId v) = 0;
    virtual void SetPaused(VoiceId v, bool paused) = 0;
    virtual void Update(VoiceId v, const VoiceParams& p) = 0;
    /// Sounding now: started, not paused, not yet at the end of a non-looping clip.
    [[nodiscard]] virtual bool IsPlaying(VoiceId v) const = 0;
    [[nodiscard]] virtual bool IsPaused(VoiceId v) const = 0;
    /// Seconds into the clip.
    [[nodiscard]] virtual float Time(VoiceId v) const = 0;
    virtual void SetTime(VoiceId v, float seconds) = 0;
    /// Moves play heads on by `seconds` of frame time (the null backend; a device keeps its own time).
    virtual void Advance(float seconds) = 0;
    virtual void SetListener(Vector3 position, Quaternion rotation, float gain, bool paused) = 0;
    /// Forgets device data of a clip that is being destroyed (voices playing it stop).
    virtual void ReleaseClip(ObjectId clip) = 0;
};

std::unique_ptr<AudioBackend> CreateNullAudioBackend();
/// Opens an OpenAL device (`deviceName` empty: the default one); null with `error` set when none opens.
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(const std::string& deviceName, std::string& error);

}  // namespace engine
