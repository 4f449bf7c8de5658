// The audio sample scenes as a studio developer uses them: the effect buttons
// take the pooled sources in turn, the bridge button leaves the pool alone,
// and the playlist scene takes the music over and shuffles its tunes.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "audio/android_sound_center.h"
#include "audio/bgm_player.h"
#include "audio/engine_sound_pool.h"
#include "audio/sound_clip_manager.h"
#include "audio/sound_player.h"
#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/register_types.h"

namespace {

// Every test starts with music and effects switched on and the engine's sound pool installed in
// place of a device one. These settings are static and would otherwise leak from one test to the
// next. The types must be registered before a test loads a scene.
class AudioSamplesTest : public ::testing::Test {
protected:
    AudioSamplesTest() {
        RegisterCoreTypes();
        RegisterGameTypes();
        RegisterAppTypes();
        AndroidSoundCenter::ResetStatics();
        BGMPlayer::IsMusicOn = true;
        SoundPlayer::IsSoundEffectOn = true;
        InstallEngineSoundPool(world.engine());
    }
    // This body runs before the members are destroyed, so the statics are cleared while the world
    // still exists.
    ~AudioSamplesTest() override { AndroidSoundCenter::ResetStatics(); }
    // The path must name an object with a Button. A failed assertion leaves only this helper, so
    // the calling test goes on.
    static void Press(const std::string& path) {
        engine::SceneObject* b = engine::Find(path);
        ASSERT_NE(b, nullptr) << path;
        b->GetComponent<engine::Button>()->Press();
    }
    static std::string Text(const std::string& path) {
        engine::SceneObject* o = engine::Find(path);
        return o ? o->GetComponent<engine::Text>()->text : "<none>";
    }

    // Declared before the world, so it is created first and destroyed last and sees everything the
    // world logs.
    engine::log::Capture log;
    engine::testing::TestWorld world;
};

TEST_F(AudioSamplesTest, EffectButtonsTakeThePoolInTurnAndThePlaylistSceneTakesTheMusicOver) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("samples/AudioEffects"));
    world.Step(2);
    SoundClipManager* mgr = SoundClipManager::instance.get();
    ASSERT_NE(mgr, nullptr);
    // Ten presses use sources 0 to 9, and the eleventh wraps round to source 0, which leaves index
    // 1 as the next free one.
    for (int i = 0; i < 11; ++i) {
        Press("Canvas/Play_jump");
        world.Step(1);
    }
    EXPECT_EQ(mgr->FreePlayerIndex, 1);
    EXPECT_EQ(Text("Canvas/Pool"), "source 0") << "the eleventh effect took source 0 again";
    Press("Canvas/PlayOnBridge");
    world.Step(1);
    EXPECT_EQ(mgr->FreePlayerIndex, 1) << "the bridge plays it, not the pool";
    auto* bridge = dynamic_cast<EngineSoundPool*>(AndroidSoundCenter::soundPool.get());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->playCount(), 1);
    EXPECT_EQ(Text("Canvas/Music"), "music: bgm");

    Press("Canvas/ToPlaylist");
    // Leaves time for the scene change and for the new scene's music to start.
    world.StepSeconds(2.5f);
    ASSERT_NE(engine::Find("Canvas/History"), nullptr) << "the playlist scene is in";
    ASSERT_TRUE(BGMPlayer::playingAudio);
    EXPECT_EQ(BGMPlayer::playingAudio->gameObject()->name, "Music");
    EXPECT_NE(BGMPlayer::playingAudio->clip->name, "bgm");
    // mgr was fetched in the first scene, so equal pointers mean the same service object and not a
    // new one.
    EXPECT_EQ(SoundClipManager::instance.get(), mgr) << "the service outlives the scene";
    world.StepSeconds(20.0f);
    const std::string history = Text("Canvas/History");
    // Only the length is compared, because the shuffle decides the order of the tunes.
    EXPECT_GE(history.size(), std::string("played: tune1 tune2 tune3").size()) << history;
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn), std::vector<std::string>{});
}

}  // namespace
