// The headless backend: no samples go anywhere, but every voice keeps a play
// head that frame time moves at the voice's pitch, so a 0.5 s clip at pitch 2
// stops sounding after 0.25 s of frames, and looping voices wrap.
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

class NullAudioBackend final : public AudioBackend {
public:
    [[nodiscard]] std::string name() const override { return "null"; }
    [[nodiscard]] bool realDevice() const override { return false; }

    VoiceId CreateVoice() override {
        VoiceId id = next_++;
        voices_[id] = Voice{};
        return id;
    }
    void DestroyVoice(VoiceId v) override { voices_.erase(v); }

    void Start(VoiceId v, const AudioClip& clip, const VoiceParams& p, float offsetSeconds) override {
        Voice* voice = Find(v);
        if (!voice) return;
        voice->clip = clip.id();
        voice->length = clip.length();
        voice->halfSample = clip.frequency() > 0 ? 0.5 / clip.frequency() : 0.0;
        voice->params = p;
        voice->time = std::fmax(0.0f, offsetSeconds);
        voice->playing = voice->time < voice->length || (p.loop && voice->length > 0.0f);
        if (voice->playing && voice->time >= voice->length)
            voice->time = std::fmod(voice->time, voice->length);
        voice->paused = false;
    }
    void Stop(VoiceId v) override {
        if (Voice* voice = Find(v)) {
            voice->playing = false;
            voice->paused = false;
            voice->time = 0.0f;
        }
    }
    void SetPaused(VoiceId v, bool paused) override {
        if (Voice* voice = Find(v); voice && voice->playing) voice->paused = paused;
    }
    void Update(VoiceId v, const VoiceParams& p) override {
        if (Voice* voice = Find(v)) voice->params = p;
    }
    [[nodiscard]] bool IsPlaying(VoiceId v) const override {
        auto it = voices_.find(v);
        // A voice held by the listener pause still counts as playing: it resumes with the listener.
        return it != voices_.end() && it->second.playing && !it->second.paused;
    }
    [[nodiscard]] bool IsPaused(VoiceId v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.playing && it->second.paused;
    }
    [[nodiscard]] float Time(VoiceId v) const override {
        auto it = voices_.find(v);
        return it == voices_.end() ? 0.0f : it->second.time;
    }
    void SetTime(VoiceId v, float seconds) override {
        if (Voice* voice = Find(v)) voice->time = std::fmax(0.0f, std::fmin(seconds, voice->length));
    }

    void Advance(float seconds) override {
        if (!(seconds > 0.0f)) return;
        for (auto& [id, v] : voices_) {
            if (!v.playing || v.paused || (listenerPaused_ && !v.params.ignoreListenerPause)) continue;
            float pitch = std::fmax(0.0f, v.params.pitch);
            // Double for the sum: a long loop must not drift.
            double t = static_cast<double>(v.time) + static_cast<double>(seconds) * pitch;
            const double len = v.length;
            // Frame times are floats that do not sum exactly (25 × 0.02f < 0.5); within half
            // a sample of the end is the end.
            if (t >= len - v.halfSample) {
                if (v.params.loop && len > 0.0) {
                    t = std::fmod(t, len);
                } else {
                    v.playing = false;
                    t = 0.0;
                }
            }
            v.time = static_cast<float>(t);
        }
    }
    void SetListener(Vector3, Quaternion, float, bool paused) override { listenerPaused_ = paused; }
    void ReleaseClip(ObjectId clip) override {
        for (auto& [id, v] : voices_)
            if (v.clip == clip) v = Voice{};
    }

private:
    struct Voice {
        ObjectId clip;
        float length = 0.0f;
        double halfSample = 0.0;
        float time = 0.0f;
        bool playing = false;
        bool paused = false;
        VoiceParams params;
    };
    Voice* Find(VoiceId v) {
        auto it = voices_.find(v);
        return it == voices_.end() ? nullptr : &it->second;
    }

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    bool listenerPaused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
