#pragma once
// The clips of a run's moments (under "sound/"): the shot out of the belly, a
// jump, a pick-up taken, a wall broken, the death, the result panel. They
// play through the sound-effect service, so the stored mute switch holds for
// them; without the service in the scene (tests, tools) nothing plays.
#include "audio/sound_config.h"

namespace RunSounds {
inline constexpr const char* shot = "shot";
inline constexpr const char* jump = "jump";
inline constexpr const char* eat = SoundConfig::eat;
inline constexpr const char* wall = "wall";
inline constexpr const char* death = "death";
inline constexpr const char* win = SoundConfig::win;

inline void Play(const char* moment) {
    SoundConfig::Play(moment);
}
}  // namespace RunSounds
