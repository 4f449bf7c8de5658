// Music players: the four play types, the delay, the shared source taken
// over by a player of a newly loaded scene (also when the old one has gone),
// and the music switch.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/objects.h"
#include "util/random_helper.h"

namespace audio_test {
namespace {

class BGMPlayerTest : public AudioKitTest {
protected:
    // The shared source is a static reference, so one left by an earlier test is dropped before a
    // player can find it.
    BGMPlayerTest() {
        BGMPlayer::playingAudio.reset();
        // Tracks of 0.1 s: each ends after five frames.
        for (const char* n : {"t0", "t1", "t2"})
            tracks.push_back(AddClip(n, 0.1f));
    }
    // The object stays inactive until the fields are set, so the player wakes with its type and
    // clips in place. SingleClip is t0 whatever the type. trackCount may be at most 3, the number
    // of tracks made above.
    BGMPlayer* MakePlayer(AudioPlayType type, size_t trackCount, const std::string& name = "Music") {
        engine::SceneObject* obj = world.Create(name);
        obj->SetActive(false);
        auto* p = obj->AddComponent<BGMPlayer>();
        p->PlayType = type;
        p->SingleClip = tracks[0];
        for (size_t i = 0; i < trackCount; ++i)
            p->MultyClips.emplace_back(tracks[i]);
        obj->SetActive(true);
        return p;
    }
    std::vector<engine::AudioClip*> tracks;
};

TEST_F(BGMPlayerTest, LoopPlaylistPlaysInOrderAndWrapsAsEachTrackEnds) {
    BGMPlayer* p = MakePlayer(AudioPlayType::MultyPlay_Loop, 3);
    // Six starts at five frames a track need about 30 frames, and 40 leaves some slack. More than
    // six may be noted, so only the first six are compared.
    world.Step(40);
    const std::vector<std::string> want = {"t0", "t1", "t2", "t0", "t1", "t2"};
    const std::vector<std::string> got = ClipsStarted();
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6), want);
    // A looping source would not end, and the playlist would never move on.
    for (const auto& s : started)
        EXPECT_FALSE(s.loop);
    EXPECT_EQ(BGMPlayer::playingAudio.get(), p->GetComponent<engine::AudioSource>());
    EXPECT_EQ(p->state, PlayingState::Playing);
}

TEST_F(BGMPlayerTest, RandomPlaylistNeverRepeatsATrackAndAOneTrackListLoops) {
    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        RandomHelper::SetSeed(seed);
        started.clear();
        for (size_t count : {2u, 3u}) {
            BGMPlayer* p = MakePlayer(AudioPlayType::MultyPlay_Random, count);
            started.clear();
            // At five frames a track, 120 frames hold about 24 starts, well over the 15 asked for.
            // With two tracks, never repeating means strict alternation.
            world.Step(120);
            const auto got = ClipsStarted();
            ASSERT_GE(got.size(), 15u);
            for (size_t i = 1; i < got.size(); ++i)
                EXPECT_NE(got[i], got[i - 1]) << "at " << i;
            // The player is removed and a frame run, so that the next one starts without a rival.
            engine::Destroy(p->gameObject());
            world.Step(1);
        }
    }
    started.clear();
    MakePlayer(AudioPlayType::MultyPlay_Random, 1);
    // Sixty frames are many times the length of the track, so a restart at its end would show up
    // as a second entry.
    world.Step(60);
    ASSERT_EQ(started.size(), 1u) << "a one-track list loops instead of starting again";
    EXPECT_TRUE(started[0].loop);
}

TEST_F(BGMPlayerTest, SingleTypesPlayTheirClipOnceOrLooped) {
    MakePlayer(AudioPlayType::SinglePlay_Once, 0);
    world.Step(60);
    ASSERT_EQ(ClipsStarted(), std::vector<std::string>{"t0"});
    EXPECT_FALSE(started[0].loop);
    EXPECT_FALSE(BGMPlayer::playingAudio->isPlaying()) << "silent after the clip";
    started.clear();
    // The first player is still there, so the new one also has to take over the shared source.
    MakePlayer(AudioPlayType::SinglePlay_Loop, 0, "Loop");
    world.Step(60);
    ASSERT_EQ(ClipsStarted(), std::vector<std::string>{"t0"});
    EXPECT_TRUE(started[0].loop);
    EXPECT_TRUE(BGMPlayer::playingAudio->isPlaying());
}

TEST_F(BGMPlayerTest, DelayRunsOutBeforeTheFirstPlayAndThePlaylistIndexWraps) {
    BGMPlayer* p = MakePlayer(AudioPlayType::MultyPlay_Loop, 3);
    // Set after the player woke but before its first frame. Five frames for a 0.1 s track make a
    // frame 0.02 s, so 0.05 s takes two and a half and the play falls in the third.
    p->DelayTime = 0.05f;
    p->multPlayingindex = 7;  // past the end: back to the first track
    const int first = engine::Time::frameCount();
    world.Step(4);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0].frame - first, 3);
    EXPECT_EQ(started[0].clip, "t0");
    // Once t0 has started, the index already points to the track that follows, and GetNextIndex
    // gives the same 1.
    EXPECT_EQ(p->multPlayingindex, 1);
    EXPECT_EQ(p->GetNextIndex(), 1);
}

TEST_F(BGMPlayerTest, PlayerOfANewSceneStopsAndRemovesThePreviousSharedSource) {
    BGMPlayer* first = MakePlayer(AudioPlayType::SinglePlay_Loop, 0, "Old");
    engine::DontDestroyOnLoad(first->gameObject());
    world.Step(2);
    // Good only until the takeover below, which destroys this source; the old player and its
    // object remain.
    engine::AudioSource* old = BGMPlayer::playingAudio.get();
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->isPlaying());
    BGMPlayer* second = MakePlayer(AudioPlayType::MultyPlay_Loop, 3, "New");
    world.Step(1);
    EXPECT_EQ(first->GetComponent<engine::AudioSource>(), nullptr) << "the old source is destroyed";
    EXPECT_EQ(BGMPlayer::playingAudio.get(), second->GetComponent<engine::AudioSource>());
    EXPECT_FALSE(second->IsFirstPlay);
    // One start for each player: t0 is both the old one's single clip and the first track of the
    // new one's list.
    EXPECT_EQ(ClipsStarted(), (std::vector<std::string>{"t0", "t0"}));
}

TEST_F(BGMPlayerTest, SharedSourceGoneWithItsSceneIsMadeAgain) {
    BGMPlayer* first = MakePlayer(AudioPlayType::SinglePlay_Loop, 0, "Old");
    world.Step(2);
    engine::Destroy(first->gameObject());
    // The destroyed object is gone after this step, and the static reference, which does not keep
    // the source alive, then reads empty.
    world.Step(1);
    EXPECT_FALSE(BGMPlayer::playingAudio) << "the weak reference reads empty";
    BGMPlayer* second = MakePlayer(AudioPlayType::SinglePlay_Loop, 0, "New");
    world.Step(2);
    ASSERT_TRUE(BGMPlayer::playingAudio);
    EXPECT_EQ(BGMPlayer::playingAudio->gameObject(), second->gameObject());
    EXPECT_TRUE(BGMPlayer::playingAudio->isPlaying());
}

TEST_F(BGMPlayerTest, MusicSwitchHoldsPlayersAndFlushStopsAndRestartsTheSharedSource) {
    BGMPlayer::FlushBGMPlaying();  // no shared source yet: nothing
    BGMPlayer::IsMusicOn = false;
    BGMPlayer* p = MakePlayer(AudioPlayType::SinglePlay_Loop, 0);
    p->DelayTime = 0.02f;
    world.Step(10);
    EXPECT_TRUE(started.empty());
    EXPECT_FLOAT_EQ(p->DelayTime, 0.02f) << "the delay waits too";
    BGMPlayer::IsMusicOn = true;
    // Enough for the untouched 0.02 s to run out and the clip to start.
    world.Step(2);
    ASSERT_EQ(started.size(), 1u);
    BGMPlayer::IsMusicOn = false;
    // Once music is running, each change of the switch is followed by a flush, which applies it to
    // the shared source.
    BGMPlayer::FlushBGMPlaying();
    EXPECT_FALSE(BGMPlayer::playingAudio->isPlaying());
    BGMPlayer::IsMusicOn = true;
    BGMPlayer::FlushBGMPlaying();
    EXPECT_TRUE(BGMPlayer::playingAudio->isPlaying());
    // The flush starts the clip anew: resuming a paused voice would have left the count at 1.
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(BGMPlayerTest, EmptyPlaylistPlaysNothing) {
    for (AudioPlayType t : {AudioPlayType::MultyPlay_Loop, AudioPlayType::MultyPlay_Random}) {
        BGMPlayer* p = MakePlayer(t, 0);
        world.Step(5);
        EXPECT_TRUE(started.empty());
        // With no tracks the index is 0, which is not a valid position in the list, so a caller
        // must check for an empty list before using it.
        EXPECT_EQ(p->GetNextIndex(), 0);
        engine::Destroy(p->gameObject());
    }
    // An empty playlist is an accepted set-up and is not reported as a problem.
    EXPECT_TRUE(log.AtLeast(engine::log::Level::Warn).empty());
}

}  // namespace
}  // namespace audio_test
