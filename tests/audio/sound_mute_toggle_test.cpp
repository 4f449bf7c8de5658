// The speaker button: a click flips the stored mute switch, which then keeps
// effects, sound players and music quiet, and every toggle shows it.
#include <gtest/gtest.h>

#include "audio/sound_mute_toggle.h"
#include "audio_fixture.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/widgets.h"

namespace audio_test {
namespace {

// Fixture for toggles with two distinct sprites. The sprites carry no texture, as the tests tell
// the shown state by pointer alone.
class SoundMuteToggleTest : public AudioKitTest {
protected:
    SoundMuteToggleTest() {
        // playingAudio is static and outlives a test, so it is cleared lest a source from an
        // earlier test be taken for this one's music.
        BGMPlayer::playingAudio.reset();
        on = engine::Sprite::Make(nullptr, engine::Rect(0, 0, 1, 1));
        off = engine::Sprite::Make(nullptr, engine::Rect(0, 0, 1, 1));
    }
    SoundMuteToggle* MakeToggle(const std::string& name) {
        engine::SceneObject* obj = world.Create(name);
        // The object stays inactive while its parts are added. The toggle then wakes with its
        // image, button and both sprites in place and can show the right state at once.
        obj->SetActive(false);
        obj->AddComponent<engine::Image>();
        obj->AddComponent<engine::Button>();
        auto* t = obj->AddComponent<SoundMuteToggle>();
        t->soundOnSprite = on.get();
        t->soundOffSprite = off.get();
        obj->SetActive(true);
        return t;
    }
    static void Click(SoundMuteToggle* t) { t->GetComponent<engine::Button>()->onClick.Invoke(); }
    engine::Sprite* Shown(SoundMuteToggle* t) { return t->GetComponent<engine::Image>()->sprite.get(); }

    // The fixture owns the sprites; the toggles are only handed pointers to them.
    std::unique_ptr<engine::Sprite> on, off;
};

TEST_F(SoundMuteToggleTest, ClickFlipsTheStoredSwitchAndSilencesEffectsPlayersAndMusic) {
    SoundClipManager* mgr = MakeManager();
    engine::SceneObject* music = world.Create("Music");
    auto* bgm = music->AddComponent<BGMPlayer>();
    bgm->PlayType = AudioPlayType::SinglePlay_Loop;
    bgm->SingleClip = AddClip("tune", 1.0f);
    SoundMuteToggle* title = MakeToggle("Title");
    SoundMuteToggle* hud = MakeToggle("Hud");
    world.Step(2);
    EXPECT_EQ(Shown(title), on.get());
    ASSERT_TRUE(BGMPlayer::playingAudio && BGMPlayer::playingAudio->isPlaying());

    Click(hud);
    EXPECT_TRUE(mgr->IsMuteSoundEffct());
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "True");
    EXPECT_FALSE(BGMPlayer::IsMusicOn);
    EXPECT_FALSE(SoundPlayer::IsSoundEffectOn);
    // The switch, the flags and the music are checked before any frame runs, so the click itself
    // has to change them. The images are looked at after one frame.
    EXPECT_FALSE(BGMPlayer::playingAudio->isPlaying()) << "the music stops at the click";
    world.Step(1);
    EXPECT_EQ(Shown(hud), off.get());
    EXPECT_EQ(Shown(title), off.get()) << "the other toggle shows the same switch";
    // Clearing the record here removes the first start of "tune", so that the final list holds
    // only what begins from this point on.
    started.clear();
    mgr->playGameSoundEffect("eat", 1.0f, false);
    // Thirty frames leave room for a late or retried start to show up.
    world.Step(30);
    EXPECT_TRUE(started.empty());

    Click(title);
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "False");
    EXPECT_TRUE(BGMPlayer::IsMusicOn);
    EXPECT_TRUE(SoundPlayer::IsSoundEffectOn);
    EXPECT_TRUE(BGMPlayer::playingAudio->isPlaying());
    mgr->playGameSoundEffect("eat", 1.0f, false);
    // "tune" was started anew by the unmuting click and "eat" by the call above; both are recorded
    // without a further frame.
    EXPECT_EQ(ClipsStarted(), (std::vector<std::string>{"tune", "eat"}));
}

TEST_F(SoundMuteToggleTest, StoredMuteHoldsFromTheStartAndWorksWithoutTheService) {
    engine::PlayerPrefs::SetString("IsMuteSoundEffctBool", "True");
    SoundMuteToggle* t = MakeToggle("Hud");  // no sound-effect service here
    // No frame has run yet: the toggle reads the stored switch and sets its sprite while it is
    // being activated.
    EXPECT_EQ(Shown(t), off.get());
    EXPECT_FALSE(BGMPlayer::IsMusicOn);
    engine::SceneObject* music = world.Create("Music");
    auto* bgm = music->AddComponent<BGMPlayer>();
    bgm->SingleClip = AddClip("tune", 1.0f);
    world.Step(5);
    EXPECT_TRUE(started.empty());
    Click(t);
    EXPECT_EQ(engine::PlayerPrefs::GetString("IsMuteSoundEffctBool", ""), "False");
    // This music never started while muted, so there is no source to resume at the click. The
    // player begins it on the next frame instead.
    world.Step(1);
    EXPECT_EQ(ClipsStarted(), std::vector<std::string>{"tune"});
}

}  // namespace
}  // namespace audio_test
