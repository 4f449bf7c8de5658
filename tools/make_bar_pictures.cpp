// make_bar_pictures DIR: writes the shoot-bar pictures tiao01.png ... tiao05.png
// and their zone table tiao_zones.json into DIR (normally resources/ui), and
// prints the zone table with the needle rates each zone covers.

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/bar_pictures.h"

namespace {

// The needle rate at which a column is first sampled: floor(20 + 930 * rate) = column.
double RateOfColumn(int column) {
    double r = static_cast<double>(column - tools::kSampleFirst) / (tools::kSampleLast - tools::kSampleFirst);
    return std::clamp(r, 0.0, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: make_bar_pictures OUTPUT_DIR   (normally resources/ui)\n");
        return 2;
    }
    std::string error;
    if (!tools::WriteBarPictures(argv[1], error)) {
        std::fprintf(stderr, "make_bar_pictures: %s\n", error.c_str());
        return 1;
    }
    const auto& zones = tools::BarZones();
    const auto o = tools::BarOutline();
    std::printf("%d x %d, sampled row %d from the bottom, columns %d..%d; outline rgb(%d,%d,%d)\n",
                tools::kBarWidth, tools::kBarHeight, tools::kMiddleRowFromBottom, tools::kSampleFirst,
                tools::kSampleLast, o[0], o[1], o[2]);
    for (size_t i = 0; i < zones.size(); ++i)
        std::printf("zone %zu: rgb(%d,%d,%d) rate %g\n", i, zones[i].rgb8[0], zones[i].rgb8[1],
                    zones[i].rgb8[2], static_cast<double>(zones[i].rate));
    for (const auto& p : tools::BarPictures()) {
        std::printf("%s:", p.name.c_str());
        for (const auto& s : p.spans) {
            if (s.end < tools::kSampleFirst || s.start > tools::kSampleLast) continue;
            std::printf(" [%d-%d z%d %.3f-%.3f]", s.start, s.end, s.zone, RateOfColumn(s.start),
                        RateOfColumn(s.end + 1));
        }
        std::printf("\n");
    }
    std::printf("wrote %zu pictures and tiao_zones.json to %s\n", tools::BarPictures().size(), argv[1]);
    return 0;
}
