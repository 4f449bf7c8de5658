#pragma once
// Sampled sound: interleaved PCM kept in memory as floats in [-1, 1]. Clips
// come from .wav/.ogg resources (decoded by libsndfile) or are made in code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip : public Asset {
public:
    AudioClip() = default;
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// A clip from interleaved float samples (`samples.size()` a multiple of `channels`).
    /// Null, with a log line, for 0 or more than 8 channels or a frequency that is not positive.
    static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency);
    /// A silent clip of `lengthSamples` frames, to be filled with SetData.
    static std::unique_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency);
    /// Decodes the bytes of a .wav or .ogg file; null with `error` set when they are not a sound.
    static std::unique_ptr<AudioClip> Decode(const std::string& name, const std::string& bytes,
                                             std::string& error);
    /// Reads and decodes a sound file.
    static std::unique_ptr<AudioClip> LoadFile(const std::string& path, std::string& error);

    /// Seconds of sound at the clip's own rate.
    [[nodiscard]] float length() const;
    /// Frames (samples per channel).
    [[nodiscard]] int samples() const {
        return channels_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0;
    }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int frequency() const { return frequency_; }
    /// Interleaved float PCM.
    [[nodiscard]] const std::vector<float>& data() const { return data_; }
    /// The same PCM as signed 16-bit integers (what the output device takes).
    [[nodiscard]] std::vector<int16_t> GetPcm16() const;
    /// Copies interleaved samples from frame `offsetSamples` on; false when out of range.
    bool GetData(float* out, size_t count, int offsetSamples) const;
    /// Overwrites interleaved samples from frame `offsetSamples` on; false when out of range.
    bool SetData(const float* in, size_t count, int offsetSamples);

    /// Clips keep their samples in memory, so the data is always loaded.
    [[nodiscard]] AudioDataLoadState loadState() const { return AudioDataLoadState::Loaded; }
    bool LoadAudioData() { return true; }
    bool UnloadAudioData() { return false; }
    bool preloadAudioData = true;

    /// Bumped by SetData so that output devices upload the samples again.
    [[nodiscard]] uint32_t dataVersion() const { return version_; }

private:
    std::vector<float> data_;
    int channels_ = 0;
    int frequency_ = 0;
    uint32_t version_ = 0;
};

}  // namespace engine
