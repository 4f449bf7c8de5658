#pragma once
// The audio module's state in one engine: the backend, the live sources and
// the frame hooks that move play state on and push source settings out.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/object.h"

namespace engine {

class Engine;
class AudioSource;
class AudioListener;

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

    AudioBackend& backend() { return *backend_; }
    /// Swaps the output; every playing sound stops.
    void ReplaceBackend(std::unique_ptr<AudioBackend> backend);

    // Sources and listeners register while they are enabled.
    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    /// The enabled listener that hears (the first enabled one), or null.
    [[nodiscard]] AudioListener* listener() const;

    /// Frame start: moves play heads by the frame's unscaled time, starts delayed sounds, drops ended
    /// one-shots.
    void BeginFrame(float unscaledSeconds);
    /// After the frame's updates: pushes volume, pitch, loop and positions to the voices.
    void EndFrame();

private:
    void PushListener();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> tickList_;  ///< BeginFrame's copy of sources_, kept for its storage
    std::vector<Ref<AudioListener>> listeners_;
};

/// Registers the audio component types (idempotent).
void RegisterAudioTypes();
/// Installs audio in an engine: OpenAL when `realDevice` and a device opens
/// (`deviceName` empty: the default one), otherwise the null backend, with a log line saying which.
AudioSystem* InstallAudio(Engine& engine, bool realDevice, const std::string& deviceName = "");

}  // namespace engine
