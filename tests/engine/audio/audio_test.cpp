/*
 * Builds short clips in memory or as files in a temp directory, plays them through sources in a
 * test world, and compares play heads and flags with what the frame count predicts. On the null
 * backend the play head moves with stepped frames, 0.02 s each, so those tests give exact times
 * without waiting. The OpenAL test differs: a device follows wall time, so it sleeps between
 * frames. Clips are held by the test and only referred to by the sources, so a clip has to live
 * for as long as it should sound.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/testing/test_world.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its driver list once per process: make it the silent null
// driver before any device is opened (a CI run may choose otherwise).
const bool kSilentDriver = [] { return ::setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// The process id in the name keeps test programs running side by side out of each other's files.
// create_directories accepts a directory that already exists, so every call within one run gives
// the same path.
fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("lifespan_audio_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// Puts the low byte first, as RIFF requires, whatever the byte order of the host: 0x1234 goes out
// as 34 12.
void Put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
// The low half goes first, which together with Put16 makes the four bytes little-endian.
void Put32(std::ofstream& o, uint32_t v) {
    Put16(o, static_cast<uint16_t>(v & 0xffff));
    Put16(o, static_cast<uint16_t>(v >> 16));
}

/// Writes a 16-bit PCM WAV of a sine tone by hand, header and all.
fs::path WriteWav(const std::string& name, int frames, int channels, int rate) {
    fs::path p = TempDir() / (name + ".wav");
    std::ofstream o(p, std::ios::binary);
    // Two bytes for each sample of each channel: 22050 stereo frames take 88200 bytes.
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    o.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data chunk's header make 36, then the samples.
    Put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // A plain PCM fmt chunk has a 16-byte body, and format tag 1 after it means uncompressed PCM.
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, static_cast<uint16_t>(channels));
    Put32(o, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame; both must agree with the channel count and the
    // 16-bit width written next to them.
    Put32(o, static_cast<uint32_t>(rate * channels * 2));
    Put16(o, static_cast<uint16_t>(channels * 2));
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, dataBytes);
    // Samples are interleaved, and each channel of a frame gets the same value. The cast through
    // int16_t drops the fraction and keeps the sign in two's complement; the peak of 16000 stays
    // well inside the range.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            Put16(o, static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(i * 0.05))));
    // The stream is flushed and closed as it leaves scope here, so the caller finds a complete
    // file.
    return p;
}

// The samples are a constant, since the tests using this care about length and not sound. The
// frame count is cut to a whole number before it is multiplied by the channels, so the data never
// ends in half a frame: 0.1 s at 8000 gives 800 frames.
std::unique_ptr<AudioClip> Tone(const std::string& name, float seconds, int channels = 1, int rate = 8000) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * rate) * channels, 0.25f),
                             channels, rate);
}

}  // namespace

// ------------------------------------------------------------------ clips

struct WavCase {
    // frames counts per channel, so a stereo case holds twice as many values.
    int frames, channels, rate;
};

class ClipFromWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(ClipFromWav, LengthChannelsAndRateComeFromTheFile) {
    const WavCase c = GetParam();
    // The file name is made of frames and channels only, a pair that differs in each case listed
    // below.
    fs::path p = WriteWav("tone_" + std::to_string(c.frames) + "_" + std::to_string(c.channels), c.frames,
                          c.channels, c.rate);
    std::string err;
    auto clip = AudioClip::LoadFile(p.string(), err);
    ASSERT_TRUE(clip) << err;
    // The clip is named after the file without its directory and extension.
    EXPECT_EQ(clip->name, p.stem().string());
    // samples() counts frames, not interleaved values: the 22050-frame stereo case expects 22050,
    // not 44100.
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.rate));
    // The PCM survives the round trip: the second frame is 16000·sin(0.05) in 16 bits.
    ASSERT_GT(clip->samples(), 1);
    // Index c.channels is the first channel of the second frame. 16000·sin(0.05) is about 799.67
    // and was stored as 799, an error near 0.00002 after the division, which the tolerance covers.
    EXPECT_NEAR(clip->data()[static_cast<size_t>(c.channels)], 16000 * std::sin(0.05) / 32768.0, 1e-4);
    // The tolerance of 1.5 leaves room for the fraction lost in writing plus one step of rounding
    // on the way through float and back.
    EXPECT_NEAR(clip->GetPcm16()[static_cast<size_t>(c.channels)], 16000 * std::sin(0.05), 1.5);
}

// The three-frame case is close to the shortest this test can take, as it reads the second frame.
INSTANTIATE_TEST_SUITE_P(Layouts, ClipFromWav,
                         ::testing::Values(WavCase{4000, 1, 8000}, WavCase{22050, 2, 44100},
                                           WavCase{3, 1, 11025}, WavCase{48000, 2, 48000}));

// Encodes its own input with libsndfile, so no binary asset is needed. Vorbis is lossy, so only
// the layout and the length are compared, not the samples.
TEST(AudioClipTest, DecodesOggVorbis) {
    fs::path p = TempDir() / "beep.ogg";
    // For writing, libsndfile needs rate, channels and format filled in before the open; the rest
    // starts at zero.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    // A failed open leaves no handle to ask, and with a null handle sf_strerror reports the last
    // open error.
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    std::vector<float> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    sf_writef_float(f, tone.data(), static_cast<sf_count_t>(tone.size()));
    // Closing writes out what the encoder still holds, so it has to come before the file is
    // loaded.
    sf_close(f);

    std::string err;
    auto clip = AudioClip::LoadFile(p.string(), err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // 11025 frames at 22050 are 0.5 s.
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
}

TEST(AudioClipTest, BrokenOrMissingFilesAreRefusedWithAMessage) {
    fs::path p = TempDir() / "broken.wav";
    // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
    // LoadFile reads them.
    std::ofstream(p, std::ios::binary)
        << "RIFF1234WAVEjunkjunkjunk";  // a header with nothing valid behind it
    std::string err;
    EXPECT_FALSE(AudioClip::LoadFile(p.string(), err));
    EXPECT_NE(err.find("broken"), std::string::npos) << err;
    // Emptied between cases, so that no check can pass on the message of the case before.
    err.clear();
    EXPECT_FALSE(AudioClip::Decode("empty", "", err));
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_FALSE(AudioClip::LoadFile((TempDir() / "absent.wav").string(), err));
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

TEST(AudioClipTest, CreateChecksLayoutAndSetDataBounds) {
    log::Capture cap;
    // A clip needs at least one channel and a positive rate, as its length is frames divided by
    // rate.
    EXPECT_FALSE(AudioClip::Create("x", std::vector<float>(10), 0, 8000));
    EXPECT_FALSE(AudioClip::Create("x", std::vector<float>(10), 1, 0));
    EXPECT_TRUE(cap.Contains("AudioClip::Create 'x'"));

    // Five values in two channels make two whole frames with one value left over.
    auto partial = AudioClip::Create("odd", std::vector<float>(5), 2, 8000);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->samples(), 2);  // the half frame is dropped

    // This overload takes a frame count instead of data: 100 frames at 1000 per second last 0.1 s.
    auto clip = AudioClip::Create("gen", 100, 2, 1000);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    float in[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The count is in values but the offset is in frames. Four values are two stereo frames, so
    // from frame 98 they fill 98 and 99, the last two; from frame 99 they would need a frame 100.
    EXPECT_TRUE(clip->SetData(in, 4, 98));
    EXPECT_FALSE(clip->SetData(in, 4, 99));  // would run past the end
    float out[4] = {};
    EXPECT_TRUE(clip->GetData(out, 4, 98));
    EXPECT_FLOAT_EQ(out[3], 0.4f);
    // One write was accepted and one refused, so a refused write must not raise the version.
    EXPECT_EQ(clip->dataVersion(), 1u);
}

// ------------------------------------------------------------------ sources on the null backend

class SourceTest : public ::testing::Test {
protected:
    // Members are initialised in the order declared: the object needs the world, and the source
    // needs the object.
    TestWorld world;
    SceneObject* obj = world.Create("Speaker");
    AudioSource* src = obj->AddComponent<AudioSource>();
};

struct PitchCase {
    float pitch;
    float seconds;  ///< how long a 0.5 s clip sounds at that pitch
};

// SourceTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PitchTest : public SourceTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, NonLoopingClipStopsAfterLengthOverPitch) {
    auto clip = Tone("half", 0.5f);
    src->clip = clip.get();
    src->pitch = GetParam().pitch;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    const float frame = world.frameTime();
    // The count is rounded because a clip may end inside a frame. At pitch 2, 0.25 s is 12.5
    // frames, rounded to 13: after 12 the head is at 0.48 s, and the 13th carries it past 0.5 s.
    int frames = static_cast<int>(std::lround(GetParam().seconds / frame));
    world.Step(frames - 1);
    EXPECT_TRUE(src->isPlaying()) << "still sounding one frame before its end";
    // time() is a position in the clip, not elapsed time, so it moves by the frame time multiplied
    // by the pitch.
    EXPECT_NEAR(src->time(), (frames - 1) * frame * GetParam().pitch, 1e-4);
    world.Step(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchTest,
                         ::testing::Values(PitchCase{1.0f, 0.5f}, PitchCase{2.0f, 0.25f},
                                           PitchCase{0.5f, 1.0f}));

TEST_F(SourceTest, LoopingClipWrapsAndStopStopsIt) {
    auto clip = Tone("loop", 0.1f);
    src->clip = clip.get();
    src->loop = true;
    src->Play();
    world.Step(37);  // 0.74 s: seven and a bit loops
    EXPECT_TRUE(src->isPlaying());
    // A loop takes five frames, and 37 frames are seven loops and two frames, which is 0.04 s.
    EXPECT_NEAR(src->time(), 0.04f, 1e-4);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Turning loop off mid-play lets the clip run out.
    src->Play();
    world.Step(2);
    src->loop = false;
    // Six frames since Play make 0.12 s, past the end at 0.1 s, where a looping clip would have
    // wrapped and gone on.
    world.Step(4);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, PauseHoldsThePlayHead) {
    auto clip = Tone("p", 0.2f);
    src->clip = clip.get();
    src->Play();
    world.Step(3);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // A whole second goes by, five times the clip's length, so a head that kept moving would have
    // finished.
    world.Step(50);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.06f, 1e-4);
    // Three frames before the pause and seven after it make exactly 0.2 s.
    world.Step(7);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, PlayRestartsFromTheBeginning) {
    auto clip = Tone("r", 0.2f);
    src->clip = clip.get();
    src->Play();
    world.Step(5);
    src->Play();
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    // Counted from the second Play this is 0.18 s of a 0.2 s clip; without the restart it would be
    // 0.28 s and over.
    world.Step(9);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(SourceTest, PlayOneShotOverlapsAndLeavesTheMainClipAlone) {
    auto shot = Tone("shot", 0.1f);
    auto music = Tone("music", 1.0f);
    src->PlayOneShot(shot.get());
    src->PlayOneShot(shot.get(), 0.5f);
    EXPECT_FALSE(src->isPlaying()) << "one-shots are not the main clip";
    EXPECT_EQ(src->playingOneShotCount(), 2);
    world.Step(2);
    src->clip = music.get();
    src->Play();
    // This shot starts 0.04 s after the first two, so it outlives them by two frames.
    src->PlayOneShot(shot.get());
    EXPECT_EQ(src->playingOneShotCount(), 3);
    world.Step(4);  // the first two have run out (0.12 s)
    EXPECT_EQ(src->playingOneShotCount(), 1);
    world.Step(2);
    EXPECT_EQ(src->playingOneShotCount(), 0);
    EXPECT_TRUE(src->isPlaying());
    src->PlayOneShot(nullptr);  // nothing to play, nothing happens
    EXPECT_EQ(src->playingOneShotCount(), 0);
    src->PlayOneShot(shot.get());
    // Stop ends the one-shots together with the main clip.
    src->Stop();
    EXPECT_EQ(src->playingOneShotCount(), 0);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, PlayDelayedWaitsThenPlays) {
    auto clip = Tone("d", 0.1f);
    src->clip = clip.get();
    src->PlayDelayed(0.1f);
    // A source waiting out its delay already counts as playing.
    EXPECT_TRUE(src->isPlaying());
    world.Step(4);
    EXPECT_FLOAT_EQ(src->time(), 0.0f) << "nothing sounds during the delay";
    world.Step(1);  // the delay runs out at the start of this frame
    EXPECT_TRUE(src->isPlaying());
    // Five frames went to the delay, so these four put the head at 0.08 s, and the next one
    // reaches the end at 0.1 s.
    world.Step(4);
    EXPECT_NEAR(src->time(), 0.08f, 1e-4);
    world.Step(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, NoClipPlaysNothingAndDisabledSourcesRefuse) {
    src->Play();
    EXPECT_FALSE(src->isPlaying());

    auto clip = Tone("c", 1.0f);
    src->clip = clip.get();
    src->Play();
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying()) << "disabling silences the source";
    // Capturing starts only now, so the message can come only from the Play on the disabled
    // source.
    log::Capture cap;
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(cap.Contains("cannot play a disabled source"));
    src->SetEnabled(true);  // playOnAwake: plays again on enable
    EXPECT_TRUE(src->isPlaying());
    obj->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, PlayOnAwakeStartsWhenAddedToAnActiveObject) {
    auto clip = Tone("a", 0.3f);
    // The raw pointer goes straight into a unique_ptr, as no world owns a detached object.
    SceneObject* holder = SceneObject::CreateDetached("proto").release();
    std::unique_ptr<SceneObject> owned(holder);
    auto* proto = holder->AddComponent<AudioSource>();
    proto->clip = clip.get();
    EXPECT_FALSE(proto->isPlaying()) << "a dormant object makes no sound";

    SceneObject* live = world.Create("live");
    // The copy takes the clip along with the other settings, and joining an active object is what
    // starts it.
    live->AddComponentRaw(std::make_unique<AudioSource>(*proto));
    EXPECT_TRUE(live->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(SourceTest, DestroyingTheClipSilencesItsVoices) {
    auto clip = Tone("gone", 1.0f);
    src->clip = clip.get();
    src->Play();
    clip.reset();
    EXPECT_FALSE(src->isPlaying());
    // Frames go on after the clip is gone, so the update has to cope with a source that lost its
    // clip mid-play.
    world.Step(2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, ListenerPauseHoldsEverySourceButTheExempt) {
    auto clip = Tone("l", 0.2f);
    auto* other = world.Create("Menu")->AddComponent<AudioSource>();
    src->clip = clip.get();
    other->clip = clip.get();
    other->ignoreListenerPause = true;
    src->Play();
    other->Play();
    world.Step(1);
    // The pause is static and reaches sources with no listener component in the scene. src stays
    // at its one frame, 0.02 s, while the exempt source runs all six, 0.12 s.
    AudioListener::SetPause(true);
    world.Step(5);
    EXPECT_NEAR(src->time(), 0.02f, 1e-4);
    EXPECT_TRUE(src->isPlaying()) << "held, not stopped";
    EXPECT_NEAR(other->time(), 0.12f, 1e-4);
    AudioListener::SetPause(false);
    world.Step(1);
    EXPECT_NEAR(src->time(), 0.04f, 1e-4);
}

TEST(AudioRegistration, SourceFieldsAreDescribed) {
    TestWorld world;
    const TypeInfo* info = TypeRegistry::Find("AudioSource");
    ASSERT_TRUE(info);
    // Asset files set fields by these names, as speaker.json does below with clip, pitch and loop,
    // so renaming one breaks such files.
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute", "spatialBlend"})
        EXPECT_TRUE(info->FindField(f)) << f;
    EXPECT_TRUE(info->FindMethod("Play"));
    EXPECT_TRUE(TypeRegistry::Find("AudioListener"));
}

// ------------------------------------------------------------------ devices

TEST(AudioDevice, MissingDeviceFallsBackToTheNullBackendWithALogLine) {
    // Capturing starts before the world exists, so lines logged during its setup count too.
    log::Capture cap;
    TestWorld world;
    AudioSystem* sys = InstallAudio(world.engine(), true, "no such device 7f3a");
    ASSERT_TRUE(sys);
    EXPECT_FALSE(sys->backend().realDevice());
    EXPECT_TRUE(cap.Contains("no audio device named 'no such device 7f3a'"));
    EXPECT_TRUE(cap.Contains("null backend"));
    int audioLines = 0;
    for (const auto& line : cap.AtLeast(log::Level::Info))
        audioLines += line.find("audio") != std::string::npos;
    EXPECT_EQ(audioLines, 1) << "one line says that sound is off";
    // And it still plays by frame time.
    auto clip = Tone("t", 0.1f);
    auto* src = world.Create("s")->AddComponent<AudioSource>();
    src->clip = clip.get();
    src->Play();
    world.Step(5);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioDevice, OpenALPlaysAndPollsItsSources) {
    // OpenAL Soft's null driver mixes in real time without any sound hardware.
    ASSERT_TRUE(kSilentDriver);
    TestWorld world;
    AudioSystem* sys = InstallAudio(world.engine(), true);
    // A machine where OpenAL cannot start at all skips the test instead of failing it.
    if (!sys->backend().realDevice()) GTEST_SKIP() << "OpenAL could not open even its null driver";
    auto clip = Tone("dev", 0.1f, 2, 22050);
    auto* src = world.Create("s")->AddComponent<AudioSource>();
    src->clip = clip.get();
    src->volume = 0.3f;
    src->loop = true;  // cannot run out however slowly this test is scheduled
    src->Play();
    world.Step(1);
    EXPECT_TRUE(src->isPlaying());
    src->loop = false;  // pushed to the device at the end of the next frame; then it runs out
    // Wall time drives a device; wait (bounded) for the clip to end.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    world.Step(1);
    // Each pass sleeps, so the device can mix in real time, and then steps, so the source can
    // notice the end. The three-second limit turns a clip that never ends into a failure instead
    // of a hang.
    while (src->isPlaying() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        world.Step(1);
    }
    EXPECT_FALSE(src->isPlaying());
    // Looping again, so the clip cannot run out between the calls checked below.
    src->loop = true;
    src->Play();
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

// ------------------------------------------------------------------ resources

TEST(AudioResources, ClipsLoadByPathAndSourcesReferToThem) {
    fs::path root = TempDir() / "res";
    fs::create_directories(root / "sound");
    // A repeat within one process meets the same directory, so the copy must be allowed to
    // overwrite.
    fs::copy_file(WriteWav("eat", 4410, 1, 22050), root / "sound" / "eat.wav",
                  fs::copy_options::overwrite_existing);
    std::ofstream(root / "sound" / "bad.wav", std::ios::binary) << "not a sound";
    {
        // The inner block closes the file before the world is created and reads from this
        // directory.
        std::ofstream t(root / "speaker.json");
        t << R"({"kind": "template", "root": {"name": "Speaker",
               "components": [{"type": "AudioSource", "clip": "sound/eat", "pitch": 2, "loop": false}]}})";
    }
    TestWorld world(engine::testing::TestWorldOptions(0.02f, 0.02f, root.string()));
    // Resource paths are relative to the root and carry no extension.
    AudioClip* clip = Resources::Load<AudioClip>("sound/eat");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "eat");
    EXPECT_FLOAT_EQ(clip->length(), 0.2f);

    log::Capture cap;
    // A file that cannot be decoded loads as null and is named in the log.
    EXPECT_FALSE(Resources::Load<AudioClip>("sound/bad"));
    EXPECT_TRUE(cap.Contains("bad.wav"));
    EXPECT_FALSE(Resources::Load<AudioClip>("sound/none"));

    auto* tpl = Resources::Load<Template>("speaker");
    ASSERT_TRUE(tpl);
    SceneObject* speaker = Instantiate(tpl);
    auto* src = speaker->GetComponent<AudioSource>();
    ASSERT_TRUE(src);
    // The template's source holds the very clip loaded above, so both loads share one object.
    EXPECT_EQ(src->clip.get(), clip);
    EXPECT_TRUE(src->isPlaying()) << "playOnAwake";
    world.Step(5);  // 0.2 s at pitch 2 is 0.1 s
    EXPECT_FALSE(src->isPlaying());
}
