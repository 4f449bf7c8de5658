#pragma once
// The game's sound effects, synthesised from fixed formulas and a fixed-seed
// noise source so that regenerating them gives the same bytes: 16-bit mono
// WAV at 22 050 Hz, resource paths "sound/<name>".

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kSoundRate = 22050;

struct SoundRecipe {
    std::string name;  ///< "shot": written as shot.wav
    double seconds;    ///< length
    double peak;       ///< peak level as a fraction of full scale after normalising
    bool loop;         ///< tails wrap round to the start so the file loops without a click
};

/// Every sound the generator writes, in order.
const std::vector<SoundRecipe>& Sounds();

/// The 16-bit samples of one sound; empty for an unknown name.
std::vector<int16_t> SynthSound(const std::string& name);

/// A WAV file (16-bit PCM, mono, kSoundRate) holding `samples`, encoded by libsndfile.
/// Empty when encoding fails.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

/// Writes every sound as <name>.wav into `dir`; false with `error` set on failure.
bool WriteSounds(const std::string& dir, std::string& error);

}  // namespace tools
