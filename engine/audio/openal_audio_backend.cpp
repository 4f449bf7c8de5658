// Output through OpenAL Soft. Each clip is uploaded once as a 16-bit buffer
// (again after SetData); each voice is an OpenAL source. The device keeps its
// own time, so play state is polled from the sources.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

uint64_t Key(ObjectId id) { return id.key(); }

// Leaves play state to the OpenAL sources and adds what they do not record: whether a pause came
// from the source or from the listener, and which version of a clip a buffer holds. It owns the
// device and context passed to it.
class OpenALAudioBackend final : public AudioBackend {
public:
    OpenALAudioBackend(ALCdevice* device, ALCcontext* context, std::string deviceName)
        : device_(device), context_(context), deviceName_(std::move(deviceName)) {}

    ~OpenALAudioBackend() override {
        // The delete calls act on the current context, so it is set first. Sources go before
        // buffers because OpenAL will not delete a buffer that is still attached, and the context
        // goes before its device is closed.
        alcMakeContextCurrent(context_);
        for (auto& [id, v] : voices_)
            alDeleteSources(1, &v.source);
        for (auto& [key, b] : buffers_)
            alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    [[nodiscard]] std::string name() const override { return "openal (" + deviceName_ + ")"; }
    [[nodiscard]] bool realDevice() const override { return true; }

    VoiceId CreateVoice() override {
        ALuint src = 0;
        // Clears any older error so that the check below judges alGenSources alone.
        alGetError();
        alGenSources(1, &src);
        if (alGetError() != AL_NO_ERROR) {
            // Out of hardware voices: the voice exists but stays silent.
            WarnOnce("audio: the device has no free source; a sound stays silent");
            src = 0;
        }
        // An id is handed out even without a source, so callers see a normal nonzero voice; the
        // methods that take it test `source` before using it.
        VoiceId id = next_++;
        voices_[id] = Voice{src, {}, false, false};
        return id;
    }
    void DestroyVoice(VoiceId v) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        if (it->second.source) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
        }
        listenerPausedVoices_.erase(v);
        voices_.erase(it);
    }

    void Start(VoiceId v, const AudioClip& clip, const VoiceParams& p, float offsetSeconds) override {
        Voice* voice = Find(v);
        if (!voice || !voice->source) return;
        ALuint buffer = BufferFor(clip);
        // OpenAL refuses a new buffer on a playing or paused source, so the source is stopped and
        // its old buffer detached first. If no buffer could be made, it stays that way and is
        // silent.
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, 0);
        if (!buffer) return;
        alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
        voice->clip = clip.id();
        voice->ignorePause = p.ignoreListenerPause;
        Apply(voice->source, p);
        // OpenAL keeps an offset set on a stopped source and applies it at the next play, so this
        // can come before alSourcePlay.
        alSourcef(voice->source, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
        // During a listener pause the source is prepared but not played. SetListener starts it
        // when the pause ends.
        if (listenerPaused_ && !p.ignoreListenerPause) {
            listenerPausedVoices_.insert(v);
        } else {
            alSourcePlay(voice->source);
        }
        CheckError("start");
    }
    void Stop(VoiceId v) override {
        if (Voice* voice = Find(v); voice && voice->source) {
            alSourceStop(voice->source);
            // Rewinding returns the source to its initial state, so Time reads 0 after a stop, as
            // with the null backend.
            alSourceRewind(voice->source);
        }
        // Without this, the end of a listener pause would start a voice that was stopped during
        // it.
        listenerPausedVoices_.erase(v);
    }
    void SetPaused(VoiceId v, bool paused) override {
        Voice* voice = Find(v);
        if (!voice || !voice->source) return;
        ALint state = State(voice->source);
        if (paused && state == AL_PLAYING) alSourcePause(voice->source);
        if (!paused && state == AL_PAUSED && !listenerPaused_) alSourcePlay(voice->source);
        // `state` was read before the calls above, so a source paused just now still shows
        // AL_PLAYING here and gets the flag. Pausing a stopped source leaves it false.
        voice->userPaused = paused && (state == AL_PLAYING || state == AL_PAUSED);
    }
    void Update(VoiceId v, const VoiceParams& p) override {
        if (Voice* voice = Find(v); voice && voice->source) {
            // SetListener reads this when a pause begins, to choose which voices to hold.
            voice->ignorePause = p.ignoreListenerPause;
            Apply(voice->source, p);
        }
    }
    [[nodiscard]] bool IsPlaying(VoiceId v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end() || !it->second.source) return false;
        if (listenerPausedVoices_.count(v)) return true;  // held by the listener pause, resumes with it
        return State(it->second.source) == AL_PLAYING;
    }
    // The state alone is not enough, since a listener pause also puts sources in AL_PAUSED; the
    // flag tells the two apart.
    [[nodiscard]] bool IsPaused(VoiceId v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.source && it->second.userPaused &&
               State(it->second.source) == AL_PAUSED;
    }
    [[nodiscard]] float Time(VoiceId v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end() || !it->second.source) return 0.0f;
        ALfloat t = 0.0f;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
        return t;
    }
    void SetTime(VoiceId v, float seconds) override {
        if (Voice* voice = Find(v); voice && voice->source)
            alSourcef(voice->source, AL_SEC_OFFSET, std::max(0.0f, seconds));
        alGetError();  // an offset past the end is refused; nothing else to do
    }
    void Advance(float) override {}

    void SetListener(Vector3 position, Quaternion rotation, float gain, bool paused) override {
        // OpenAL is right-handed (forward -z); the engine's forward is +z, so z flips.
        Vector3 f = rotation * Vector3::forward();
        Vector3 u = rotation * Vector3::up();
        // OpenAL takes six floats, forward first and then up. An unrotated listener, facing (0, 0,
        // 1) in the engine, is sent as (0, 0, -1).
        ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        // Apply flips z for sources in the same way, and the two must agree: a listener at z 5 and
        // a source at z 7 go out as -5 and -7, still 2 apart and still in front.
        alListener3f(AL_POSITION, position.x, position.y, -position.z);
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
        // The audio system calls this at both ends of a frame, so voices are touched only when the
        // pause really changes.
        if (paused != listenerPaused_) {
            listenerPaused_ = paused;
            if (paused) {
                for (auto& [id, v] : voices_)
                    if (v.source && !v.ignorePause && State(v.source) == AL_PLAYING) {
                        alSourcePause(v.source);
                        // Just the voices this pause stopped are noted. One that was already
                        // paused by its source is not AL_PLAYING, is not noted, and so stays
                        // paused when the listener resumes.
                        listenerPausedVoices_.insert(id);
                    }
            } else {
                for (VoiceId id : listenerPausedVoices_)
                    if (Voice* v = Find(id); v && v->source) alSourcePlay(v->source);
                listenerPausedVoices_.clear();
            }
        }
    }

    void ReleaseClip(ObjectId clip) override {
        auto it = buffers_.find(Key(clip));
        // A clip that was never started here has no buffer, and there is nothing to let go.
        if (it == buffers_.end()) return;
        for (auto& [id, v] : voices_) {
            if (v.clip == clip && v.source) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                v.clip = {};
            }
        }
        // The loop above has detached the buffer from the voices that used it, which OpenAL
        // requires before it deletes one.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }

private:
    struct Voice {
        // 0 when the device had no source to give; such a voice stays silent.
        ALuint source = 0;
        ObjectId clip;
        bool userPaused = false;
        bool ignorePause = false;
    };
    struct Buffer {
        ALuint buffer = 0;
        // The clip's dataVersion at the last upload.
        uint32_t version = 0;
    };

    Voice* Find(VoiceId v) {
        auto it = voices_.find(v);
        return it == voices_.end() ? nullptr : &it->second;
    }
    static ALint State(ALuint source) {
        // If the query fails the variable keeps this value, so a source that cannot be read counts
        // as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
    // Sends the full set on each call, so nothing from an earlier clip lingers. A pitch of 0 or -1
    // comes out as 0.01, a crawl rather than a halt or reverse play.
    static void Apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
        // OpenAL takes only positive pitch.
        alSourcef(source, AL_PITCH, std::max(0.01f, p.pitch));
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // The blend is a switch here, not a mix: 0.49 sits on the listener, while 0.5 is placed
        // fully in the scene. Relative with a zero position means the sound moves with the
        // listener.
        if (p.spatialBlend < 0.5f) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        } else {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            // Placement is heard with mono buffers; OpenAL plays stereo ones without positioning
            // them.
            alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        }
    }

    ALuint BufferFor(const AudioClip& clip) {
        // A clip seen for the first time gets a fresh entry with buffer 0, which fails the next
        // test and leads to an upload.
        Buffer& b = buffers_[Key(clip.id())];
        // A clip uploaded at version 0 and then changed by one SetData reports 1, so its samples
        // are uploaded again under the same buffer name.
        if (b.buffer && b.version == clip.dataVersion()) return b.buffer;
        // Devices take mono or stereo; more channels are mixed down to mono.
        std::vector<int16_t> pcm = clip.GetPcm16();
        int channels = clip.channels();
        if (channels > 2) {
            std::vector<int16_t> mono(static_cast<size_t>(clip.samples()));
            for (size_t i = 0; i < mono.size(); ++i) {
                // Summed in int: eight channels at 32767 make 262136, far beyond int16_t, and
                // dividing by 8 brings that back to 32767.
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                mono[i] = static_cast<int16_t>(sum / channels);
            }
            pcm.swap(mono);
            channels = 1;
        }
        alGetError();
        if (!b.buffer) alGenBuffers(1, &b.buffer);
        if (alGetError() != AL_NO_ERROR || !b.buffer) {
            WarnOnce("audio: the device refused a buffer; a sound stays silent");
            // Leaves the entry empty, so the next Start of this clip tries again.
            b.buffer = 0;
            return 0;
        }
        // An empty clip still gets a valid (one silent frame) buffer so sources accept it.
        if (pcm.empty()) pcm.assign(static_cast<size_t>(channels), 0);
        alBufferData(b.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
        b.version = clip.dataVersion();
        CheckError("upload");
        return b.buffer;
    }

    void CheckError(const char* what) {
        // Reading the error also clears it, so a report covers the calls made since the previous
        // read.
        ALenum err = alGetError();
        if (err != AL_NO_ERROR)
            WarnOnce(std::string("audio: OpenAL error on ") + what + ": " + std::to_string(err));
    }
    void WarnOnce(const std::string& msg) {
        // Each distinct text is logged once in this backend's life. The step and error code are
        // part of the text, so a new combination still gets its own line.
        if (warned_.insert(msg).second) log::Warn("{}", msg);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    std::unordered_map<VoiceId, Voice> voices_;
    // One buffer for each clip, shared by all voices that play it.
    std::unordered_map<uint64_t, Buffer> buffers_;
    // Voices that the listener pause stopped, or that were started during it; IsPlaying reports
    // them as playing.
    std::unordered_set<VoiceId> listenerPausedVoices_;
    std::unordered_set<std::string> warned_;
    // Starts at 1 because AudioSource uses 0 for no voice.
    VoiceId next_ = 1;
    bool listenerPaused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(const std::string& deviceName, std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "no default audio device" : "no audio device named '" + deviceName + "'";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure the context, if there is one, is destroyed before the device closes. On success
    // both pass to the backend, whose destructor does the same.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device refused a context";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // The name may come back null, and a std::string must not be built from a null pointer.
    return std::make_unique<OpenALAudioBackend>(device, context, name ? name : "default");
}

}  // namespace engine
