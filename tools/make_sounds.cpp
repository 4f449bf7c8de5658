// make_sounds DIR: writes the game's synthesised sound effects (shot, jump,
// eat, wall, death, win, click) and the background loop (bgm) as WAV files
// into DIR (normally resources/sound).

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/sounds.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR   (normally resources/sound)\n");
        return 2;
    }
    std::string error;
    if (!tools::WriteSounds(argv[1], error)) {
        std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
        return 1;
    }
    for (const auto& s : tools::Sounds()) {
        auto samples = tools::SynthSound(s.name);
        double sum = 0;
        for (short v : samples)
            sum += static_cast<double>(v) * v;
        double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
        std::printf("%-6s %6.3f s  %zu samples  rms %.3f%s\n", s.name.c_str(),
                    static_cast<double>(samples.size()) / tools::kSoundRate, samples.size(), rms,
                    s.loop ? "  (loop)" : "");
    }
    std::printf("wrote %zu sounds to %s\n", tools::Sounds().size(), argv[1]);
    return 0;
}
