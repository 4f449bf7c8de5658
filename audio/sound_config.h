#pragma once
// The names of the studio's stock effects (clips under "sound/") and a
// one-call way to play one through the sound-effect service.
#include <string>

class SoundConfig {
public:
    /// Seconds; kept with the catalogue, read by nothing.
    static inline float minDelay = 0.02f;
    static constexpr const char* eat = "eat";
    static constexpr const char* fail = "fail";
    static constexpr const char* win = "win";
    static constexpr const char* fartfail = "fartfail";
    static constexpr const char* riser = "riser";
    static constexpr const char* superfart = "superfart";
    [[nodiscard]] static std::string fart() { return "fart1"; }

    /// Plays `name` through `SoundClipManager::instance` at pitch 1, never natively; nothing without one.
    static void Play(const std::string& name);
};
