// The committed sounds decode, have their lengths, are audible without
// clipping, and are exactly what the generator writes now.

#include "tools/sounds.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// LIFESPAN_RESOURCES_DIR is a string macro set at build time, so the tests read the sounds from
// the resource tree, wherever they are run from.
const fs::path kSoundDir = fs::path(LIFESPAN_RESOURCES_DIR) / "sound";

// A file that cannot be opened gives an empty vector, not an error. Callers therefore assert that
// the committed bytes are not empty before comparing, or two missing files would count as equal.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The bounds for one sound. Both lengths are inclusive, while the loudness must be above minRms
// and the file size below maxBytes.
struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
    double minRms;  // fraction of full scale
    size_t maxBytes;
};

// Needs one row for each entry of tools::Sounds(), matched by name; a new sound without a row
// fails EveryGeneratedSoundIsExpected.
const Expect kExpect[] = {
    {"shot", 0.2, 0.8, 0.05, 100000},   {"jump", 0.15, 0.5, 0.05, 100000}, {"eat", 0.1, 0.4, 0.05, 100000},
    {"wall", 0.2, 0.8, 0.05, 100000},   {"death", 0.5, 1.5, 0.05, 100000}, {"win", 0.5, 1.5, 0.05, 100000},
    {"click", 0.02, 0.1, 0.02, 100000}, {"bgm", 8.0, 16.0, 0.03, 800000},
    {"tune1", 4.0, 7.0, 0.03, 400000},  {"tune2", 4.0, 7.0, 0.03, 400000}, {"tune3", 4.0, 7.0, 0.03, 400000},
};

struct Decoded {
    SF_INFO info{};
    std::vector<short> samples;
};

// Reads the whole file as 16-bit samples, with frames times channels as the expected count. A
// short read returns false, so a truncated file fails here and not in a later check.
bool Decode(const fs::path& file, Decoded& out) {
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &out.info);
    if (!sf) return false;
    out.samples.resize(static_cast<size_t>(out.info.frames * out.info.channels));
    sf_count_t got = sf_read_short(sf, out.samples.data(), static_cast<sf_count_t>(out.samples.size()));
    sf_close(sf);
    return got == static_cast<sf_count_t>(out.samples.size());
}

TEST(Sounds, EveryGeneratedSoundIsExpected) {
    // Equal counts together with the name search below also catch a row left behind for a sound
    // that is no longer generated.
    ASSERT_EQ(tools::Sounds().size(), std::size(kExpect));
    for (const auto& s : tools::Sounds())
        EXPECT_TRUE(std::any_of(std::begin(kExpect), std::end(kExpect), [&](const Expect& e) {
            return s.name == e.name;
        })) << s.name;
}

TEST(Sounds, CommittedFilesDecodeAndAreAudible) {
    for (const Expect& e : kExpect) {
        SCOPED_TRACE(e.name);
        fs::path file = kSoundDir / (std::string(e.name) + ".wav");
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_LT(fs::file_size(file), e.maxBytes);
        Decoded d;
        ASSERT_TRUE(Decode(file, d)) << sf_strerror(nullptr);
        EXPECT_EQ(d.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(d.info.channels, 1);
        EXPECT_EQ(d.info.samplerate, tools::kSoundRate);
        double seconds = static_cast<double>(d.info.frames) / d.info.samplerate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        double sum = 0;
        size_t atFullScale = 0;
        for (short v : d.samples) {
            // Summed in double because the squares soon pass the int range: two samples at 32767
            // already add up to 2147352578, and a third overflows.
            sum += static_cast<double>(v) * v;
            // Widened to int so that -32768 has a positive counterpart; both ends of the range
            // count as full scale.
            atFullScale += std::abs(static_cast<int>(v)) >= 32767;
        }
        double rms = std::sqrt(sum / static_cast<double>(d.samples.size())) / 32768.0;
        EXPECT_GT(rms, e.minRms) << "too quiet";
        EXPECT_LT(rms, 0.5) << "too loud";
        // Integer division: one sample in a thousand may touch full scale, so 4410 samples allow 4
        // and fewer than 1000 allow none.
        EXPECT_LE(atFullScale, d.samples.size() / 1000) << "clipping";

        if (std::string(e.name) == "bgm") {
            // A loop: the seam from the last sample to the first is no larger
            // than the biggest step inside the music.
            int maxStep = 0;
            // Starts at 1 because each step looks back one sample. The subtraction is done in int,
            // so the largest jump, 65535, fits.
            for (size_t i = 1; i < d.samples.size(); ++i)
                maxStep = std::max(maxStep, std::abs(d.samples[i] - d.samples[i - 1]));
            EXPECT_LE(std::abs(d.samples.front() - d.samples.back()), maxStep);
        } else {
            // One-shots start and stop at silence, so they do not click.
            EXPECT_EQ(d.samples.front(), 0);
            EXPECT_EQ(d.samples.back(), 0);
        }
    }
}

TEST(Sounds, CommittedFilesAreWhatTheGeneratorWrites) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path dir = fs::path(::testing::TempDir()) / ("lifespan_sounds_" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(tools::WriteSounds(dir.string(), error)) << error;
    for (const auto& s : tools::Sounds()) {
        SCOPED_TRACE(s.name);
        auto committed = ReadBytes(kSoundDir / (s.name + ".wav"));
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == ReadBytes(dir / (s.name + ".wav")))
            << "resources/sound/" << s.name << ".wav differs from the generator's output: rerun make_sounds";
    }
    fs::remove_all(dir);
}

TEST(Sounds, EncodedWavRoundTripsTheSamples) {
    std::vector<int16_t> samples = tools::SynthSound("eat");
    ASSERT_FALSE(samples.empty());
    std::vector<uint8_t> wav = tools::EncodeWav(samples);
    fs::path file = fs::path(::testing::TempDir()) / ("lifespan_eat_" + std::to_string(::getpid()) + ".wav");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Decode opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    Decoded d;
    ASSERT_TRUE(Decode(file, d));
    EXPECT_EQ(std::vector<short>(samples.begin(), samples.end()), d.samples);
    fs::remove(file);
}

TEST(Sounds, UnknownNameGivesNothing) {
    EXPECT_TRUE(tools::SynthSound("nope").empty());
}

}  // namespace
