/*
 * Captures the engine log to check the line format of Trace, the order of its channels and the
 * dropping of text sent to an inactive one.
 */
#include "util/trace.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

TEST(Trace, LineIsChannelInBracketsThenTabThenText) {
    engine::log::Capture capture;
    Trace::trace("unsupport file type, name = a.bin", Trace::IO);
    Trace::trace("x", Trace::DYNAMIC_DATACONFIG);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[IO]\tunsupport file type, name = a.bin");
    EXPECT_EQ(lines[1].text, "[DYNAMIC_DATACONFIG]\tx");
}

TEST(Trace, AllSevenChannelsActiveInOrder) {
    ASSERT_EQ(Trace::ACTIVE_CHANNEL.size(), 7u);
    // Indexed by channel value, so a new channel needs its name at the matching place and a new
    // count above.
    const char* names[] = {"NORMAL", "FIGHTING", "HTTP", "UI", "IO", "INTEGRATION", "DYNAMIC_DATACONFIG"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(static_cast<int>(Trace::ACTIVE_CHANNEL[static_cast<size_t>(i)]), i);
        EXPECT_EQ(Trace::ChannelName(static_cast<Trace::CHANNEL>(i)), names[i]);
    }
    engine::log::Capture capture;
    Trace::trace("nothing", static_cast<Trace::CHANNEL>(42));  // not an active channel
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
