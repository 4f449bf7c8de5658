// make_icons DIR: writes the UI icons (the mute button's sound_on.png and
// sound_off.png) into DIR (normally resources/ui).

#include <cstdio>
#include <string>

#include "tools/icons.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR   (normally resources/ui)\n");
        return 2;
    }
    std::string error;
    if (!tools::WriteIcons(argv[1], error)) {
        std::fprintf(stderr, "make_icons: %s\n", error.c_str());
        return 1;
    }
    for (const auto& name : tools::IconNames())
        std::printf("%s.png %d x %d\n", name.c_str(), tools::kIconSize, tools::kIconSize);
    return 0;
}
