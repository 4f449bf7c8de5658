// The title screen's speaker: a tap on it flips the stored mute switch and
// does not start the game; a tap anywhere else still does.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "app/title_screen.h"
#include "audio/bgm_player.h"
#include "audio/sound_player.h"
#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "game/register_types.h"

namespace {

// The speaker lies on a screen where a tap starts the game, so its tap must be used up by the
// speaker alone.
TEST(TitleSpeaker, ATapOnTheSpeakerMutesAndDoesNotStartTheGame) {
    engine::testing::TestWorld world;
    RegisterCoreTypes();
    RegisterGameTypes();
    RegisterAppTypes();
    // These switches are static and keep what an earlier test left. Both start on, so that the
    // first tap mutes.
    BGMPlayer::IsMusicOn = true;
    SoundPlayer::IsSoundEffectOn = true;
    ASSERT_TRUE(engine::SceneManager::LoadScene("LoginUI"));
    world.Step(2);
    auto* title = engine::FindObjectOfType<TitleScreen>();
    engine::SceneObject* speaker = engine::Find("Canvas/SoundToggle");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(speaker, nullptr);
    // Corners 0 and 2 are opposite each other, so their midpoint is the speaker's centre wherever
    // the layout puts it.
    auto c = speaker->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Two taps: the first stores "True", the second turns the sound back on and stores "False".
    for (const char* want : {"True", "False"}) {
        world.input().TapNow(engine::Vector2((c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f));
        world.Step(3);
        EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), want);
        EXPECT_FALSE(title->IsStarted);
    }
    // Away from the speaker the tap starts the game and leaves the stored switch as it was.
    world.input().TapNow(engine::Vector2(360.0f, 640.0f));
    world.Step(2);
    EXPECT_TRUE(title->IsStarted);
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "False");
}

}  // namespace
