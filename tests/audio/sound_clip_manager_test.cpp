// The sound-effect service: the stored mute switch, the pool handed out in
// turn, the clip cache, and the one instance kept across scene changes.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/objects.h"
#include "engine/prefs/player_prefs.h"

namespace audio_test {
namespace {

using SoundClipManagerTest = AudioKitTest;

TEST_F(SoundClipManagerTest, MuteSwitchIsATypedBoolStoredAtOnceAndMissingMeansOn) {
    SoundClipManager* mgr = MakeManager();
    EXPECT_FALSE(mgr->IsMuteSoundEffct());
    mgr->SetIsMuteSoundEffct(true);
    // The fallback "?" differs from both stored words, so these checks pass only if the setter
    // wrote the text itself before returning, with no frame or save in between.
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", "?"), "True");
    mgr->SetIsMuteSoundEffct(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", "?"), "False");
}

TEST_F(SoundClipManagerTest, StoredTrueSilencesBothThePoolAndThePlugIn) {
    engine::PlayerPrefs::SetString("IsMuteSoundEffctBool", "True");
    InstallFakePool();
    SoundClipManager* mgr = MakeManager({"eat.mp3"});
    world.Step(1);  // the bridge loads on its first frame
    // The load has to be confirmed first: without a loaded sound the empty pool.plays below would
    // prove nothing about the mute switch.
    ASSERT_EQ(pool.loads.size(), 1u);
    EXPECT_TRUE(mgr->IsMuteSoundEffct());
    // The two calls differ in the last flag, so the native route and the source route are each
    // tried while muted. Both must stop before a pool play or a source start.
    mgr->playGameSoundEffect("eat", 1.0f, true);
    mgr->playGameSoundEffect("jump", 1.0f, false);
    world.Step(1);
    EXPECT_TRUE(pool.plays.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(mgr->FreePlayerIndex, 0) << "a muted effect takes no source";
}

TEST_F(SoundClipManagerTest, PoolOfTenUnnamedChildSourcesHandedOutStrictlyInTurn) {
    SoundClipManager* mgr = MakeManager();
    ASSERT_EQ(mgr->playerList.size(), 10u);
    for (size_t i = 0; i < mgr->playerList.size(); ++i) {
        engine::AudioSource* s = mgr->playerList[i].get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject()->name, "");
        // The sources hang under the manager's own transform, so they travel with it when it is
        // kept across scenes.
        EXPECT_EQ(s->transform()->parent(), mgr->transform());
    }
    // Eleven effects in one frame: sources 0-9, then 0 again (cutting off the first).
    for (int i = 0; i < 11; ++i)
        mgr->playGameSoundEffect("eat", 1.0f + 0.01f * static_cast<float>(i), false);
    // The pitch marks which call a source served. Call 10 has pitch 1 + 0.01 * 10 = 1.10 and lands
    // on source 10 mod 10 = 0, replacing the 1.00 set there by call 0.
    EXPECT_FLOAT_EQ(mgr->playerList[0]->pitch, 1.10f);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_FLOAT_EQ(mgr->playerList[i]->pitch, 1.0f + 0.01f * static_cast<float>(i)) << i;
    // The index names the source to be used next: after eleven plays it has wrapped past 9 and
    // stands at 11 mod 10 = 1.
    EXPECT_EQ(mgr->FreePlayerIndex, 1);
    // This counts starts, not sounding sources, so the first effect is included although the
    // eleventh cut it off.
    EXPECT_EQ(started.size(), 11u);
    for (const auto& s : mgr->playerList)
        EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundClipManagerTest, CacheMissLoadsFromTheSoundFolderOnceThenFindsItByName) {
    SoundClipManager* mgr = MakeManager();
    // GetClip only looks in the cache. It is playGameSoundEffect that loads a clip on a miss and
    // registers it, which is why the same lookup succeeds after the play.
    EXPECT_EQ(mgr->GetClip("eat"), nullptr);
    mgr->playGameSoundEffect("eat", 1.0f, false);
    engine::AudioClip* loaded = mgr->GetClip("eat");
    ASSERT_NE(loaded, nullptr);
    // Pointer equality shows that the name was looked up under "sound/" and that the cache holds
    // the very object the resource loader returns.
    EXPECT_EQ(loaded, engine::Resources::Load<engine::AudioClip>("sound/eat"));
    EXPECT_EQ(mgr->playerList[0]->clip.get(), loaded);
    mgr->playGameSoundEffect("eat", 1.0f, false);
    EXPECT_EQ(mgr->playerList[1]->clip.get(), loaded);
    // Two plays used two sources but left one entry, since the second play found the clip by name.
    EXPECT_EQ(mgr->_soundDictionary.size(), 1u);
    EXPECT_EQ(ClipsStarted(), (std::vector<std::string>{"eat", "eat"}));
}

TEST_F(SoundClipManagerTest, MissingClipPlaysASourceWithoutAClipAndStillAdvancesThePool) {
    SoundClipManager* mgr = MakeManager();
    mgr->playGameSoundEffect("no_such_sound", 1.5f, false);
    EXPECT_EQ(mgr->FreePlayerIndex, 1);
    // The missing clip is still assigned as null, so a source never repeats the sound it played
    // before under a new request.
    EXPECT_EQ(mgr->playerList[0]->clip.get(), nullptr);
    EXPECT_FLOAT_EQ(mgr->playerList[0]->pitch, 1.5f);
    EXPECT_FALSE(mgr->playerList[0]->isPlaying());
    mgr->playGameSoundEffect("eat", 1.0f, false);
    EXPECT_TRUE(mgr->playerList[1]->isPlaying());
    EXPECT_EQ(ClipsStarted(), std::vector<std::string>{"eat"});
    mgr->playGameSoundEffect("no_such_sound", 1.0f, false);
    // The missing name, "eat" and the missing name again each took a source, so the index is 3.
    EXPECT_EQ(mgr->FreePlayerIndex, 3);
    // Two requests for the same missing name give a single log line, so a sound asked for often
    // does not flood the log.
    EXPECT_EQ(log.Count("sound/no_such_sound"), 1u) << "one line per missing name";
}

TEST_F(SoundClipManagerTest, PreloadsRegisterUnderClipNamesAndGetLoadedClipKeepsTheFirst) {
    // The second list names clips to preload. Of its four paths one is a duplicate and one does
    // not exist, which leaves two entries, keyed by clip name without the folder.
    SoundClipManager* mgr = MakeManager({}, {"sound/eat", "sound/jump", "sound/eat", "sound/missing"});
    EXPECT_EQ(mgr->_soundDictionary.size(), 2u);
    engine::AudioClip* eat = mgr->GetClip("eat");
    ASSERT_NE(eat, nullptr);
    // Another clip of a known name gives the registered one; a new name is registered.
    auto other = engine::AudioClip::Create("eat", std::vector<float>(80, 0.0f), 1, 8000);
    // A caller must go on with the returned clip, not the one it passed in: here `other` is
    // dropped in favour of the clip already registered as "eat".
    EXPECT_EQ(mgr->GetLoadedClip(other.get()), eat);
    auto fresh = engine::AudioClip::Create("fresh", std::vector<float>(80, 0.0f), 1, 8000);
    EXPECT_EQ(mgr->GetLoadedClip(fresh.get()), fresh.get());
    EXPECT_EQ(mgr->GetClip("fresh"), fresh.get());
    EXPECT_EQ(mgr->GetLoadedClip(nullptr), nullptr);
}

TEST_F(SoundClipManagerTest, FirstInstanceSurvivesSceneChangesAndALaterCopyRemovesItself) {
    SoundClipManager* first = MakeManager();
    EXPECT_EQ(SoundClipManager::instance.get(), first);
    EXPECT_EQ(first->gameObject()->scene(), world.engine().persistentScene());
    // A Ref is held because the object is about to be destroyed. It turns false then, where a raw
    // pointer would dangle.
    engine::Ref<engine::SceneObject> second = MakeManager()->gameObject();
    // The copy's removal is checked after a frame, which gives the destruction time to take
    // effect.
    world.Step(1);
    EXPECT_FALSE(second) << "the copy destroys its object";
    EXPECT_EQ(SoundClipManager::instance.get(), first);
    // The surviving manager keeps its ten sources; the copy neither adds to them nor takes them
    // away.
    EXPECT_EQ(first->playerList.size(), 10u);
    EXPECT_NE(first->GetComponent<AndroidSoundCenter>(), nullptr);
    EXPECT_EQ(first->androidSound.get(), first->GetComponent<AndroidSoundCenter>());
}

}  // namespace
}  // namespace audio_test
