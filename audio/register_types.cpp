/*
 * Gives the engine's type registry the text names of the audio enums and components. The enum
 * names cover the enum fields that SoundPlayer and BGMPlayer describe, and the component names
 * cover classes that each supply a Describe.
 */
#include "audio/register_types.h"

#include "audio/android_sound_center.h"
#include "audio/bgm_player.h"
#include "audio/sound_clip_manager.h"
#include "audio/sound_mute_toggle.h"
#include "audio/sound_player.h"
#include "engine/core/type_info_impl.h"

void RegisterAudioKitTypes() {
    engine::RegisterEnum<SoundEffectPlayType>(
        {{"PlayAtStart", SoundEffectPlayType::PlayAtStart}, {"PlayOnClick", SoundEffectPlayType::PlayOnClick}});
    engine::RegisterEnum<AudioPlayType>({{"SinglePlay_Once", AudioPlayType::SinglePlay_Once},
                                         {"SinglePlay_Loop", AudioPlayType::SinglePlay_Loop},
                                         {"MultyPlay_Loop", AudioPlayType::MultyPlay_Loop},
                                         {"MultyPlay_Random", AudioPlayType::MultyPlay_Random}});
    engine::RegisterEnum<PlayingState>(
        {{"WaitPlaying", PlayingState::WaitPlaying}, {"Playing", PlayingState::Playing}});
    // The strings are the names the registry is given for these classes, so they are separate from
    // the C++ names and do not follow a renamed class.
    engine::TypeRegistry::Register<SoundClipManager>("SoundClipManager");
    engine::TypeRegistry::Register<AndroidSoundCenter>("AndroidSoundCenter");
    engine::TypeRegistry::Register<SoundPlayer>("SoundPlayer");
    engine::TypeRegistry::Register<BGMPlayer>("BGMPlayer");
    engine::TypeRegistry::Register<SoundMuteToggle>("SoundMuteToggle");
}
