// The desktop stand-in for the native sound pool: files load as clips of the
// sound folder, plays sound on a few kept streams, and the whole path from a
// sound player through the bridge is heard.
#include <gtest/gtest.h>

#include "audio/engine_sound_pool.h"
#include "audio_fixture.h"
#include "engine/core/objects.h"

namespace audio_test {
namespace {

using EngineSoundPoolTest = AudioKitTest;

TEST_F(EngineSoundPoolTest, LoadsByFileNamePlaysOnFreeStreamsThenOnTheOldest) {
    EngineSoundPool sp(2);
    const int eat = sp.loadSound("eat.mp3");  // sound/eat.wav on disk: the extension is the plug-in's
    const int jump = sp.loadSound("jump.ogg");
    EXPECT_GE(eat, 0);
    EXPECT_GE(jump, 0);
    EXPECT_NE(eat, jump);
    EXPECT_LT(sp.loadSound("nothing_here.mp3"), 0);
    EXPECT_LT(sp.loadSound("../settings/app.json"), 0);
    EXPECT_EQ(log.AtLeast(engine::log::Level::Warn).size(), 2u);

    sp.playSound(eat, 0.5f);
    sp.playSound(jump, 2.0f);
    EXPECT_EQ(sp.playingStreams(), 2);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_FLOAT_EQ(started[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(started[1].gain, 1.0f) << "volume is clamped to 0..1";
    // Both streams busy: the third play takes the one started first.
    sp.playSound(jump, 1.0f);
    EXPECT_EQ(sp.playCount(), 3);
    EXPECT_EQ(sp.playingStreams(), 2);
    engine::SceneObject* holder = engine::Find("SoundPoolStreams");
    ASSERT_NE(holder, nullptr);
    auto streams = holder->GetComponents<engine::AudioSource>();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]->clip->name, "jump");
    EXPECT_EQ(streams[1]->clip->name, "jump");

    sp.unloadSound(eat);
    sp.playSound(eat, 1.0f);
    sp.playSound(12345, 1.0f);
    EXPECT_EQ(sp.playCount(), 3) << "unloaded and unknown ids play nothing";
}

TEST_F(EngineSoundPoolTest, SoundPlayerIsHeardThroughTheBridgeOnTheDesktop) {
    InstallEngineSoundPool(world.engine());
    MakeManager({"eat.mp3"});
    world.Step(1);
    auto* sp = dynamic_cast<EngineSoundPool*>(AndroidSoundCenter::soundPool.get());
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->maxStreams(), 5);

    engine::SceneObject* obj = world.Create("Effect");
    obj->SetActive(false);
    auto* player = obj->AddComponent<SoundPlayer>();
    player->audioClip = engine::Resources::Load<engine::AudioClip>("sound/eat");
    obj->SetActive(true);
    EXPECT_EQ(sp->playCount(), 1);
    EXPECT_EQ(ClipsStarted(), std::vector<std::string>{"eat"});
    EXPECT_EQ(obj->GetComponent<engine::AudioSource>(), nullptr) << "the bridge played it";
    EXPECT_TRUE(log.AtLeast(engine::log::Level::Warn).empty());
}

}  // namespace
}  // namespace audio_test
