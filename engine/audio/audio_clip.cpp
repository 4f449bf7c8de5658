/*
 * Turns sound files or raw samples into clips held as interleaved floats, and hands those samples
 * to callers and output devices. LoadFile reads a whole file into memory and passes it to Decode,
 * which pulls floats out through libsndfile; Decode and the silent form of Create both end in the
 * vector form of Create, where channel count and rate are checked. Offsets count frames while
 * `count` arguments count single floats, so GetData and SetData multiply just the offset by the
 * channel count. A successful SetData bumps a version that a backend can compare with its own
 * copy.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

AudioClip::~AudioClip() {
    // A device may hold a copy of the samples; let it go with the clip.
    if (Engine* e = Engine::Current())
        if (AudioSystem* a = e->GetService<AudioSystem>()) a->backend().ReleaseClip(id());
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency) {
    if (channels < 1 || channels > 8 || frequency <= 0) {
        log::Error("AudioClip::Create '{}': {} channels at {} Hz is not a sound", name, channels, frequency);
        return nullptr;
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        log::Warn(
            "AudioClip::Create '{}': {} samples are not whole frames of {} channels; the rest is dropped",
            name, samples.size(), channels);
        // Seven floats in stereo leave a remainder of 1, so the vector shrinks to 6, which is
        // three whole frames.
        samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->data_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency) {
    if (lengthSamples < 0) lengthSamples = 0;
    // A bad channel count goes on with an empty vector so that the other overload logs it and
    // returns null. Cast to size_t in the product below, a negative count would ask for a huge
    // allocation.
    if (channels < 1 || channels > 8) return Create(name, std::vector<float>{}, channels, frequency);
    return Create(
        name, std::vector<float>(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f),
        channels, frequency);
}

float AudioClip::length() const {
    // Divides in double and narrows once at the end: 22050 frames at 44100 Hz give 0.5. A
    // default-built clip has rate 0 and reads as 0 seconds.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples()) / frequency_) : 0.0f;
}

std::vector<int16_t> AudioClip::GetPcm16() const {
    std::vector<int16_t> out(data_.size());
    for (size_t i = 0; i < data_.size(); ++i) {
        // Clamping first keeps the product inside int16_t: 1.5 becomes 1.0 and then 32767, while
        // -1.0 gives -32767, so -32768 is not produced.
        float v = std::clamp(data_[i], -1.0f, 1.0f);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return out;
}

bool AudioClip::GetData(float* out, size_t count, int offsetSamples) const {
    if (!out || offsetSamples < 0) return false;
    // Frame 10 of a stereo clip starts at float 20. With `count` 4 the clip must hold at least 24
    // floats; if it is shorter, nothing is copied at all.
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    if (start + count > data_.size()) return false;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), count, out);
    return true;
}

bool AudioClip::SetData(const float* in, size_t count, int offsetSamples) {
    if (!in || offsetSamples < 0) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    if (start + count > data_.size()) return false;
    std::copy_n(in, count, data_.begin() + static_cast<std::ptrdiff_t>(start));
    ++version_;
    return true;
}

// ------------------------------------------------------------------ decoding

namespace {

/// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    // Borrowed from Decode's caller; the string must stay alive and unchanged until sf_close.
    const std::string* bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->pos : size);
    sf_count_t next = base + offset;
    // Landing exactly on the end is allowed, and the next read then returns 0. With 100 bytes and
    // `pos` 40, SEEK_CUR by 70 gives 110, so the seek fails and `pos` stays at 40.
    if (next < 0 || next > size) return -1;
    f->pos = next;
    return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    // With 10 bytes left, a request for 64 yields 10 and the next one 0, which tells libsndfile
    // that the data has ended.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->pos));
    if (n > 0) std::memcpy(ptr, f->bytes->data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Decode(const std::string& name, const std::string& bytes,
                                             std::string& error) {
    MemoryFile mem{&bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!f) {
        // There is no handle after a failed open, so the reason is asked for with null, which
        // libsndfile answers with its last open error.
        error = "audio clip '" + name + "': not a readable sound (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    // Checked before the channel count sizes the chunk buffer. These limits match those in Create,
    // so the call at the end does not fail on layout.
    if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(f);
        error = "audio clip '" + name + "': unsupported layout (" + std::to_string(info.channels) +
                " channels, " + std::to_string(info.samplerate) + " Hz)";
        return nullptr;
    }
    // Frame counts in headers can lie (truncated files); read what is there.
    std::vector<float> samples;
    std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_float(f, chunk.data(), 4096);
        if (got <= 0) break;
        // `got` counts frames, hence the factor: 1000 stereo frames append 2000 floats, and the
        // stale tail of a short last chunk is left out.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(f);
    return Create(name, std::move(samples), info.channels, info.samplerate);
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "audio clip: cannot open '" + path + "'";
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // Cut after the folder part is gone, so a dot in a folder name does no harm:
    // "sfx.old/door.open.ogg" becomes "door.open".
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return Decode(name, ss.str(), error);
}

}  // namespace engine
