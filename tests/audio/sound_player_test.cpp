// Sound players: at start, after a delay, on a click of any kind of button;
// the native pool first; a temporary object; the switches that keep it quiet.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/objects.h"
#include "engine/ui/widgets.h"

namespace audio_test {
namespace {

/// Stands for the UI kit's sprite button: holds the one click callback bound to it.
class FakeSprite : public engine::Behaviour {
public:
    std::function<void()> call;
};

// Fixture whose players wake inside MakePlayer. A player set to play at start without delay has
// therefore already played when the helper returns.
class SoundPlayerTest : public AudioKitTest {
protected:
    /// A sound player of `eat`, configured by `setup` before it wakes.
    SoundPlayer* MakePlayer(const std::function<void(SoundPlayer&)>& setup = {}) {
        engine::SceneObject* obj = world.Create("Player");
        // Waking is held back until the clip and the settings are in place, because the player
        // acts on them as soon as it becomes active.
        obj->SetActive(false);
        auto* p = obj->AddComponent<SoundPlayer>();
        p->audioClip = engine::Resources::Load<engine::AudioClip>("sound/eat");
        // An empty std::function tests false, so calling MakePlayer without an argument leaves the
        // defaults.
        if (setup) setup(*p);
        obj->SetActive(true);
        return p;
    }
    // Returns the frame numbers at which "eat" started, oldest first, leaving out other clips.
    std::vector<int> EatFrames() const {
        std::vector<int> out;
        for (const auto& s : started)
            if (s.clip == "eat") out.push_back(s.frame);
        return out;
    }
};

TEST_F(SoundPlayerTest, AtStartWithoutDelayPlaysAtOnceOnItsOwnObjectAndSwitchesOff) {
    SoundClipManager* mgr = MakeManager();
    SoundPlayer* p = MakePlayer();
    // No frame has been stepped, so the start happened during activation.
    EXPECT_EQ(started.size(), 1u);
    // A player that has done its one play switches itself off; the ten frames below confirm that
    // it does not play again.
    EXPECT_FALSE(p->enabled());
    ASSERT_TRUE(p->playingAudio);
    EXPECT_EQ(p->playingAudio->gameObject(), p->gameObject());
    EXPECT_EQ(p->playingAudio->clip.get(), mgr->GetClip("eat")) << "the clip is registered with the service";
    world.Step(10);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(SoundPlayerTest, DelayedPlayStartsOnTheFirstFrameTheDelayIsUsedUp) {
    MakeManager();
    struct Case {
        float delay;
        int frame;  // frame of the play, frame time 0.02 s
    };
    // The delay falls by 0.02 a frame and the sound starts once it is no longer above zero. 0.05
    // goes 0.03, 0.01, -0.01 and plays on frame 3; 0.02 reaches exactly 0 and plays on frame 1;
    // 0.03 goes 0.01, -0.01 and plays on frame 2.
    for (const Case c : {Case{0.05f, 3}, Case{0.02f, 1}, Case{0.03f, 2}}) {
        SCOPED_TRACE(c.delay);
        started.clear();
        // The frame counter runs on from case to case, so the play is measured from the frame at
        // which this player was made.
        const int first = engine::Time::frameCount();
        SoundPlayer* p = MakePlayer([&](SoundPlayer& s) { s.DelayTime = c.delay; });
        EXPECT_TRUE(p->enabled());
        world.Step(8);
        // This must be an ASSERT, as the next line reads element 0 and would run past an empty
        // list.
        ASSERT_EQ(EatFrames().size(), 1u);
        EXPECT_EQ(EatFrames()[0] - first, c.frame);
        EXPECT_FALSE(p->enabled());
    }
}

TEST_F(SoundPlayerTest, OnClickBindsThroughSetButtonCallToEveryButtonKind) {
    MakeManager();
    // Binders are shared by the whole process. This one attaches the click to a FakeSprite, and
    // returns false for an object without one to say that nothing was bound.
    CompmentHelper::SetButtonBinder(CompmentHelper::ButtonKind::Sprite,
                                    [](engine::SceneObject& obj, const std::function<void()>& call) {
                                        auto* b = obj.GetComponent<FakeSprite>();
                                        if (!b) return false;
                                        b->call = call;
                                        return true;
                                    });
    using Click = std::function<void(engine::SceneObject&)>;
    // `add` puts one kind of button on an object and `click` fires it the way that kind does, so
    // the loop can treat the three alike.
    struct Case {
        const char* kind;
        std::function<void(engine::SceneObject&)> add;
        Click click;
    };
    const Case cases[] = {
        {"standard", [](engine::SceneObject& o) { o.AddComponent<engine::Button>(); },
         [](engine::SceneObject& o) { o.GetComponent<engine::Button>()->onClick.Invoke(); }},
        {"sprite", [](engine::SceneObject& o) { o.AddComponent<FakeSprite>(); },
         [](engine::SceneObject& o) { o.GetComponent<FakeSprite>()->call(); }},
        {"animated", [](engine::SceneObject& o) { o.AddComponent<engine::AnimatedButton>(); },
         [](engine::SceneObject& o) { o.GetComponent<engine::AnimatedButton>()->onClick.Invoke(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        started.clear();
        // The button on another object, and on the player's own object.
        engine::SceneObject* other = world.Create("Button");
        // The button has to exist before the player wakes, because that is when the click is
        // bound.
        c.add(*other);
        SoundPlayer* remote = MakePlayer([&](SoundPlayer& s) {
            s.playtype = SoundEffectPlayType::PlayOnClick;
            s.button = other;
        });
        SoundPlayer* local = MakePlayer([&](SoundPlayer& s) {
            s.playtype = SoundEffectPlayType::PlayOnClick;
            // The button is added inside the setup, still before waking, and s.button is left
            // unset. The player then falls back to its own object.
            c.add(*s.gameObject());
        });
        // The player needs no updates once it is bound; the clicks below still play while it is
        // disabled.
        EXPECT_FALSE(remote->enabled());
        EXPECT_EQ(local->button.get(), local->gameObject());
        world.Step(5);
        EXPECT_TRUE(started.empty()) << "nothing plays before a click";
        c.click(*other);
        c.click(*other);
        c.click(*local->gameObject());
        // Two clicks on the other object and one on the player's own make three starts, recorded
        // without a frame between them.
        EXPECT_EQ(started.size(), 3u);
    }
    // Puts back the shared binders for later tests. The loop uses only EXPECT checks, so a failed
    // one does not skip this line.
    CompmentHelper::RestoreDefaultButtonBinders();
}

TEST_F(SoundPlayerTest, SwitchOffMissingClipOrMissingServicePlayNothing) {
    SoundPlayer::IsSoundEffectOn = false;
    MakeManager();
    MakePlayer();
    // The switch goes back on, so that from here on silence can only come from the null clip and
    // then from the absent service.
    SoundPlayer::IsSoundEffectOn = true;
    MakePlayer([](SoundPlayer& s) { s.audioClip = nullptr; });
    EXPECT_TRUE(started.empty());
    engine::Destroy(SoundClipManager::instance->gameObject());
    // The service must really be gone before the next player wakes, hence the frame after Destroy.
    world.Step(1);
    SoundPlayer* p = MakePlayer();
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(p->playingAudio);
}

TEST_F(SoundPlayerTest, NativePoolFirstUnlessRefusedThenATemporaryObjectWhenAsked) {
    InstallFakePool();
    MakeManager({"eat.mp3"});
    // The native sound is loaded on the bridge's first frame; the player made next relies on it.
    world.Step(1);
    SoundPlayer* native = MakePlayer();
    EXPECT_EQ(pool.plays.size(), 1u);
    // A play through the native pool involves no AudioSource, so playingAudio stays empty although
    // a sound was played.
    EXPECT_FALSE(native->playingAudio);
    EXPECT_TRUE(started.empty());

    SoundPlayer* temp = MakePlayer([](SoundPlayer& s) {
        s.DontUseAndroidSoundPool = true;
        s.IsNeedCreateNewObject = true;
    });
    // Still the one play from the first player: the second refused the pool.
    EXPECT_EQ(pool.plays.size(), 1u);
    ASSERT_TRUE(temp->playingAudio);
    EXPECT_EQ(temp->playingAudio->gameObject()->name, "TempSoundPlayer");
    // The source sits on the temporary object, and the player's own object gains none.
    EXPECT_EQ(temp->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(started.size(), 1u);
    // 4.9 s and then 0.2 s more, 5.1 s in total, bracket the 5 s lifetime from both sides.
    world.StepSeconds(4.9f);
    EXPECT_NE(engine::Find("TempSoundPlayer"), nullptr);
    world.StepSeconds(0.2f);
    EXPECT_EQ(engine::Find("TempSoundPlayer"), nullptr) << "gone after the default 5 s";
}

}  // namespace
}  // namespace audio_test
