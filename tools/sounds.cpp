#include "tools/sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

namespace tools {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / kSoundRate;

// Noise from a fixed-seed xorshift generator: the same every run and on every
// machine (std:: distributions are not specified bit for bit).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Chamberlin state-variable filter; stable for cut-offs well below a sixth of the rate.
struct Svf {
    double low = 0, band = 0;
    void Step(double in, double cutoff, double damping) {
        double f = 2.0 * std::sin(std::numbers::pi * cutoff / kSoundRate);
        low += f * band;
        double high = in - low - damping * band;
        band += f * high;
    }
};

// A mono mix buffer. Adding past the end either drops the tail or, for a loop,
// wraps it round to the start.
class Mix {
public:
    Mix(double seconds, bool loop)
        : data_(static_cast<size_t>(std::lround(seconds * kSoundRate)), 0.0), loop_(loop) {}
    size_t size() const { return data_.size(); }
    void Add(long i, double v) {
        if (loop_) {
            long n = static_cast<long>(data_.size());
            data_[static_cast<size_t>(((i % n) + n) % n)] += v;
        } else if (i >= 0 && i < static_cast<long>(data_.size())) {
            data_[static_cast<size_t>(i)] += v;
        }
    }
    std::vector<double>& data() { return data_; }

private:
    std::vector<double> data_;
    bool loop_;
};

long Sample(double t) {
    return std::lround(t * kSoundRate);
}

// A plucked tone: attack then exponential decay, drawn for `length` seconds.
void Pluck(Mix& m, double start, double freq, double amp, double tau, double length,
           const std::vector<double>& harmonics) {
    const double attack = 0.004;
    long first = Sample(start), n = Sample(length);
    for (long k = 0; k < n; ++k) {
        double t = k * kDt;
        double env = amp * std::min(1.0, t / attack) * std::exp(-t / tau);
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTwoPi * freq * static_cast<double>(h + 1) * t);
        m.Add(first + k, env * v);
    }
}

// A held chord voice with slow attack and release (the background pads).
void Pad(Mix& m, double start, double hold, double freq, double amp) {
    const double attack = 0.5, release = 0.9;
    long first = Sample(start), n = Sample(hold + release);
    for (long k = 0; k < n; ++k) {
        double t = k * kDt;
        double env = t < attack ? t / attack : t < hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / release);
        env = amp * env * env;
        double v = std::sin(kTwoPi * freq * t) + 0.25 * std::sin(kTwoPi * 2.0 * freq * t + 0.7);
        m.Add(first + k, env * v);
    }
}

void Shot(Mix& m) {
    // Whoosh: noise through a band-pass sweeping down, under a quick swell.
    Noise noise(0x5107u);
    Svf svf;
    size_t n = m.size();
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) * kDt, u = t / (static_cast<double>(n) * kDt);
        double cutoff = 2600.0 * std::pow(300.0 / 2600.0, u);
        svf.Step(noise.Next(), cutoff, 0.6);
        double env = std::min(1.0, t / 0.03) * std::exp(-t / 0.12);
        m.Add(static_cast<long>(i), 0.9 * env * svf.band);
    }
    // Pop: a low sine dropping in pitch.
    double phase = 0;
    for (long i = 0; i < Sample(0.2); ++i) {
        double t = i * kDt;
        phase += kTwoPi * (220.0 * std::pow(55.0 / 220.0, t / 0.2)) * kDt;
        m.Add(i, 0.8 * std::min(1.0, t / 0.002) * std::exp(-t / 0.05) * std::sin(phase));
    }
}

void Jump(Mix& m) {
    // Rising chirp with a few harmonics for body.
    double phase = 0, len = static_cast<double>(m.size()) * kDt;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) * kDt;
        phase += kTwoPi * (320.0 * std::pow(3.0, t / len)) * kDt;
        double env = std::min(1.0, t / 0.01) * (1.0 - t / len) * (1.0 - t / len);
        double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        m.Add(static_cast<long>(i), env * v);
    }
}

void Eat(Mix& m) {
    // Two bright notes a fourth apart (B5 then E6).
    Pluck(m, 0.0, 987.77, 0.8, 0.05, 0.09, {1.0, 0.0, 0.25});
    Pluck(m, 0.08, 1318.51, 1.0, 0.07, 0.16, {1.0, 0.0, 0.25});
}

void Wall(Mix& m) {
    // Thud: low sine falling in pitch plus a burst of dark noise.
    Noise noise(0x3a11u);
    Svf svf;
    double phase = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) * kDt;
        phase += kTwoPi * (110.0 * std::pow(40.0 / 110.0, std::min(1.0, t / 0.25))) * kDt;
        svf.Step(noise.Next(), 700.0, 0.9);
        double thud = std::min(1.0, t / 0.002) * std::exp(-t / 0.09) * std::sin(phase);
        double crunch = std::exp(-t / 0.035) * svf.low;
        m.Add(static_cast<long>(i), thud + 1.5 * crunch);
    }
}

void Death(Mix& m) {
    // Falling triangle tone with a slow vibrato, fading at the end.
    double phase = 0, len = static_cast<double>(m.size()) * kDt;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) * kDt;
        double f = 660.0 * std::pow(0.25, t / len) * (1.0 + 0.03 * std::sin(kTwoPi * 6.0 * t));
        phase += f * kDt;
        double frac = phase - std::floor(phase);
        double tri = 4.0 * std::abs(frac - 0.5) - 1.0;
        double env = std::min(1.0, t / 0.02) * std::min(1.0, (len - t) / 0.35);
        m.Add(static_cast<long>(i), env * tri);
    }
}

void Win(Mix& m) {
    // C major arpeggio up to the octave; the last note rings.
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int k = 0; k < 4; ++k) {
        double start = 0.11 * k;
        bool last = k == 3;
        Pluck(m, start, notes[k], last ? 1.0 : 0.8, last ? 0.3 : 0.16,
              static_cast<double>(m.size()) * kDt - start, {1.0, 0.45, 0.18});
    }
}

void Click(Mix& m) {
    Noise noise(0xc11cu);
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) * kDt;
        double tick = std::exp(-t / 0.006) * std::sin(kTwoPi * 1800.0 * t);
        double snap = t < 0.002 ? 0.5 * noise.Next() : 0.0;
        m.Add(static_cast<long>(i), tick + snap);
    }
}

void Bgm(Mix& m) {
    // Four chords of three seconds (C, Am, F, G): soft pads, an eighth-note
    // arpeggio an octave up and a root on every beat. Tails wrap into the start.
    const double chords[4][3] = {{261.63, 329.63, 392.00},
                                 {220.00, 261.63, 329.63},
                                 {174.61, 220.00, 261.63},
                                 {196.00, 246.94, 293.66}};
    const double chordLen = 3.0, eighth = chordLen / 8.0;
    const int arpOrder[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int c = 0; c < 4; ++c) {
        double start = c * chordLen;
        for (double f : chords[c])
            Pad(m, start, chordLen, f, 0.22);
        for (int e = 0; e < 8; ++e)
            Pluck(m, start + e * eighth, 2.0 * chords[c][arpOrder[e]], e % 2 ? 0.22 : 0.3, 0.18, 1.2,
                  {1.0, 0.2});
        for (int b = 0; b < 4; ++b)
            Pluck(m, start + b * 2 * eighth, chords[c][0] / 2.0, 0.5, 0.3, 1.5, {1.0, 0.5});
    }
}

// The three tunes of the music playlist sample: a melody of sixteen notes of
// a major scale over a root on every fourth, each tune in its own key and
// pace. They end, so that a playlist moves on to the next one.
void Tune(Mix& m, double root, double beat, const int (&degrees)[16], const std::vector<double>& voice) {
    const int scale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (int k = 0; k < 16; ++k) {
        const double f = root * std::pow(2.0, scale[degrees[k] % 8] / 12.0 + degrees[k] / 8);
        Pluck(m, k * beat, f, k % 4 ? 0.45 : 0.6, 0.22, 4.0 * beat, voice);
        if (k % 4 == 0) Pluck(m, k * beat, root / 2.0, 0.5, 0.35, 4.0 * beat, {1.0, 0.5});
    }
}
void Tune1(Mix& m) {
    const int d[16] = {0, 2, 4, 7, 4, 2, 0, 4, 5, 4, 2, 1, 2, 4, 2, 0};
    Tune(m, 261.63, 0.3, d, {1.0, 0.3, 0.1});
}
void Tune2(Mix& m) {
    const int d[16] = {4, 3, 2, 1, 0, 1, 2, 4, 7, 6, 5, 4, 3, 2, 1, 0};
    Tune(m, 293.66, 0.25, d, {1.0, 0.6, 0.3, 0.15});
}
void Tune3(Mix& m) {
    const int d[16] = {0, 0, 4, 4, 5, 5, 4, 3, 3, 2, 2, 1, 1, 0, 7, 0};
    Tune(m, 349.23, 0.35, d, {1.0, 0.15});
}

using Synth = std::function<void(Mix&)>;

const Synth* SynthOf(const std::string& name) {
    static const std::vector<std::pair<std::string, Synth>> synths = {
        {"shot", Shot},   {"jump", Jump}, {"eat", Eat},     {"wall", Wall},
        {"death", Death}, {"win", Win},   {"click", Click}, {"bgm", Bgm},
        {"tune1", Tune1}, {"tune2", Tune2}, {"tune3", Tune3},
    };
    for (auto& [n, s] : synths)
        if (n == name) return &s;
    return nullptr;
}

// Scales to the wanted peak and quantises; one-shots get a short fade at both
// ends so they start and stop without a click.
std::vector<int16_t> Finish(std::vector<double>& x, const SoundRecipe& recipe) {
    if (!recipe.loop) {
        size_t fade = std::min(x.size() / 2, static_cast<size_t>(kSoundRate * 0.004));
        for (size_t i = 0; i < fade; ++i) {
            double g = static_cast<double>(i) / static_cast<double>(fade);
            x[x.size() - 1 - i] *= g;
        }
        if (!x.empty()) x[0] = 0.0;
    }
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    double gain = peak > 0 ? recipe.peak * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(x[i] * gain), -32767L, 32767L));
    return out;
}

// libsndfile virtual I/O on a growing byte vector (it seeks back to patch the header).
struct MemFile {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemFile*>(user)->bytes.size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? MemLength(user) : 0;
    f->pos = std::max<sf_count_t>(0, base + offset);
    return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemFile*>(user);
    sf_count_t avail = std::max<sf_count_t>(0, MemLength(user) - f->pos);
    sf_count_t n = std::min(count, avail);
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemFile*>(user);
    size_t end = static_cast<size_t>(f->pos + count);
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->pos, ptr, static_cast<size_t>(count));
    f->pos += count;
    return count;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemFile*>(user)->pos;
}

}  // namespace

const std::vector<SoundRecipe>& Sounds() {
    static const std::vector<SoundRecipe> sounds = {
        {"shot", 0.45, 0.8, false},  {"jump", 0.28, 0.7, false}, {"eat", 0.25, 0.7, false},
        {"wall", 0.45, 0.85, false}, {"death", 1.1, 0.7, false}, {"win", 1.0, 0.7, false},
        {"click", 0.05, 0.5, false}, {"bgm", 12.0, 0.3, true},
        // Playlist tunes: sixteen beats and the last note's ring.
        {"tune1", 16 * 0.3 + 0.6, 0.3, false},  {"tune2", 16 * 0.25 + 0.6, 0.3, false},
        {"tune3", 16 * 0.35 + 0.6, 0.3, false},
    };
    return sounds;
}

std::vector<int16_t> SynthSound(const std::string& name) {
    const Synth* synth = SynthOf(name);
    auto recipe =
        std::find_if(Sounds().begin(), Sounds().end(), [&](const SoundRecipe& s) { return s.name == name; });
    if (!synth || recipe == Sounds().end()) return {};
    Mix m(recipe->seconds, recipe->loop);
    (*synth)(m);
    return Finish(m.data(), *recipe);
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
    MemFile mem;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    info.samplerate = kSoundRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    if (!sf) return {};
    sf_count_t n = static_cast<sf_count_t>(samples.size());
    bool ok = sf_write_short(sf, samples.data(), n) == n;
    ok = sf_close(sf) == 0 && ok;
    if (!ok) return {};
    return mem.bytes;
}

bool WriteSounds(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const SoundRecipe& s : Sounds()) {
        std::vector<uint8_t> wav = EncodeWav(SynthSound(s.name));
        if (wav.empty()) {
            error = s.name + ": WAV encoding failed";
            return false;
        }
        auto path = std::filesystem::path(dir) / (s.name + ".wav");
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        f.close();
        if (!f) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace tools
