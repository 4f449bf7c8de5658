// The committed mute-button icons are what the generator draws now, and they
// show what they mean: the same speaker, with waves when on and a cross when off.

#include "tools/icons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

uint8_t Alpha(const std::vector<uint8_t>& px, int x, int y) {
    return px[static_cast<size_t>((y * tools::kIconSize + x) * 4 + 3)];
}

TEST(Icons, CommittedFilesAreWhatTheGeneratorWrites) {
    fs::path dir = fs::path(::testing::TempDir()) / ("lifespan_icons_" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(tools::WriteIcons(dir.string(), error)) << error;
    for (const auto& name : tools::IconNames()) {
        SCOPED_TRACE(name);
        auto committed = ReadBytes(fs::path(LIFESPAN_RESOURCES_DIR) / "ui" / (name + ".png"));
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == ReadBytes(dir / (name + ".png"))) << "rerun make_icons";
    }
    fs::remove_all(dir);
}

TEST(Icons, SameSpeakerWavesWhenOnCrossWhenOff) {
    const auto on = tools::RenderIcon("sound_on");
    const auto off = tools::RenderIcon("sound_off");
    ASSERT_EQ(on.size(), static_cast<size_t>(tools::kIconSize * tools::kIconSize * 4));
    ASSERT_EQ(off.size(), on.size());
    // The speaker's box and cone in both; the corners clear.
    for (const auto* px : {&on, &off}) {
        EXPECT_EQ(Alpha(*px, 22, 48), 255);
        EXPECT_EQ(Alpha(*px, 45, 30), 255);
        EXPECT_EQ(Alpha(*px, 0, 0), 0);
        EXPECT_EQ(Alpha(*px, 95, 95), 0);
    }
    // The outer wave crosses the middle row at x = 84; the cross's centre is at (75, 48).
    EXPECT_EQ(Alpha(on, 84, 48), 255);
    EXPECT_LT(Alpha(off, 84, 48), 255);
    EXPECT_EQ(Alpha(off, 75, 48), 255);
    EXPECT_LT(Alpha(on, 75, 48), 255);
    EXPECT_TRUE(tools::RenderIcon("nope").empty());
}

}  // namespace
