// The bridge to the native sound pool, against a recording plug-in with
// scripted ids: construction, loads by bare name, plays, a failed load, and
// a platform without any plug-in.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace audio_test {
namespace {

using AndroidSoundCenterTest = AudioKitTest;

// The first dot decides, so "a.b.ogg" splits into "a" and "b.ogg". A name without a dot and one
// ending in a dot both give an empty type.
TEST(AndroidSoundCenterNames, NameIsBeforeTheFirstDotAndTypeAfterIt) {
    struct Case {
        const char* file;
        const char* name;
        const char* type;
    };
    for (const Case& c : {Case{"eat.mp3", "eat", "mp3"}, Case{"a.b.ogg", "a", "b.ogg"}, Case{"eat", "eat", ""},
                          Case{".mp3", "", "mp3"}, Case{"", "", ""}, Case{"eat.", "eat", ""}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(AndroidSoundCenter::GetName(c.file), c.name);
        EXPECT_EQ(AndroidSoundCenter::GetFileTypeName(c.file), c.type);
    }
}

TEST_F(AndroidSoundCenterTest, FirstFrameBuildsThePlugInAndLoadsTheListedFilesByBareName) {
    InstallFakePool();
    // The ids go to the loads in order: eat.mp3 gets 0, win.ogg 7, broken.mp3 -1 and jump 9. A
    // skipped entry must not use one up: had eat.wav been loaded, it would have taken the 9. Zero
    // counts as a good id; only the negative one is a failure.
    pool.scriptedIds = {0, 7, -1, 9};
    MakeManager({"eat.mp3", "", "win.ogg", "broken.mp3", "eat.wav", "jump"});
    EXPECT_EQ(pool.constructed, 0) << "nothing before the first frame";
    world.Step(1);
    EXPECT_EQ(pool.constructed, 1);
    EXPECT_EQ(pool.maxStreams, 5);
    // The fake platform hands out the address of the call record as its activity, so the test can
    // recognise the pointer.
    EXPECT_EQ(pool.activity, &pool) << "the platform's current activity";
    // Empty entries are skipped; eat.wav has the name of eat.mp3 and is not loaded again.
    EXPECT_EQ(pool.loads, (std::vector<std::string>{"eat.mp3", "win.ogg", "broken.mp3", "jump"}));
    EXPECT_EQ(AndroidSoundCenter::_SoundIDDic,
              (std::map<std::string, int>{{"eat", 0}, {"win", 7}, {"jump", 9}}));
    EXPECT_TRUE(log.Contains("broken.mp3")) << "a failed load is logged";

    AndroidSoundCenter* center = SoundClipManager::instance->androidSound.get();
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(center->isAndroid);
    EXPECT_TRUE(center->IsCanPlay("eat"));
    EXPECT_FALSE(center->IsCanPlay("broken")) << "a negative id is not recorded";
    EXPECT_FALSE(center->IsCanPlay("eat.mp3")) << "sounds go by their bare name";
    EXPECT_TRUE(center->play("eat"));
    EXPECT_FALSE(center->play("broken"));
    EXPECT_TRUE(AndroidSoundCenter::playSound("win", 0.5f));
    // play() passes full volume, and the refused "broken" never reaches the plug-in.
    EXPECT_EQ(pool.plays, (std::vector<std::pair<int, float>>{{0, 1.0f}, {7, 0.5f}}));
    // Unloading goes by id, here the 7 scripted for "win", while playing goes by name. The name
    // table is left as it was, so IsCanPlay does not tell whether the sound is still loaded.
    AndroidSoundCenter::unloadSound(7);
    EXPECT_EQ(pool.unloads, std::vector<int>{7});
    EXPECT_TRUE(center->IsCanPlay("win")) << "the name stays after an unload";
}

TEST_F(AndroidSoundCenterTest, ServiceHandsEffectsToThePlugInOnlyWhenAskedAndLoaded) {
    InstallFakePool();
    SoundClipManager* mgr = MakeManager({"eat.mp3"});
    // The plug-in is built and its files loaded in the first frame, so effects asked for earlier
    // could not go to it.
    world.Step(1);
    mgr->playGameSoundEffect("eat", 1.0f, true);  // the plug-in plays it
    EXPECT_EQ(pool.plays.size(), 1u);
    EXPECT_EQ(mgr->FreePlayerIndex, 0);
    mgr->playGameSoundEffect("eat", 1.0f, false);  // not asked: the pool
    mgr->playGameSoundEffect("jump", 1.0f, true);  // not loaded there: the pool
    EXPECT_EQ(pool.plays.size(), 1u);
    // FreePlayerIndex moves on only for effects played by the manager's own players: it is still 0
    // after the plug-in's play and 2 after the two others.
    EXPECT_EQ(mgr->FreePlayerIndex, 2);
    // Plug-in plays do not pass through the audio backend, so the "eat" listed here is the second
    // call, not the first.
    EXPECT_EQ(ClipsStarted(), (std::vector<std::string>{"eat", "jump"}));
}

TEST_F(AndroidSoundCenterTest, WithoutAPlugInNothingIsBuiltAndOneLineSaysSo) {
    SoundClipManager* mgr = MakeManager({"eat.mp3"});
    EXPECT_FALSE(AndroidSoundCenter::playSound("eat", 1.0f)) << "empty before any start";
    // Three frames, so a message repeated per frame would be counted more than once.
    world.Step(3);
    EXPECT_EQ(log.Count("AndroidSoundCenter"), 1u);
    EXPECT_TRUE(log.AtLeast(engine::log::Level::Warn).empty());
    AndroidSoundCenter* center = mgr->androidSound.get();
    ASSERT_NE(center, nullptr);
    EXPECT_FALSE(center->isAndroid);
    EXPECT_FALSE(center->play("eat"));
    EXPECT_FALSE(center->IsCanPlay("eat"));
    EXPECT_TRUE(AndroidSoundCenter::_SoundIDDic.empty());
    // The plug-in is asked for but absent, so the effect falls back to the engine's own audio and
    // shows up among the clip starts.
    mgr->playGameSoundEffect("eat", 1.0f, true);
    EXPECT_EQ(ClipsStarted(), std::vector<std::string>{"eat"});
}

}  // namespace
}  // namespace audio_test
