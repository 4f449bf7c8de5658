/*
 * Filters messages by channel and passes the active ones to the engine log at Info level, each
 * built as one string.
 */
#include "util/trace.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

std::string_view Trace::ChannelName(CHANNEL channel) {
    switch (channel) {
        case NORMAL:
            return "NORMAL";
        case FIGHTING:
            return "FIGHTING";
        case HTTP:
            return "HTTP";
        case UI:
            return "UI";
        case IO:
            return "IO";
        case INTEGRATION:
            return "INTEGRATION";
        case DYNAMIC_DATACONFIG:
            return "DYNAMIC_DATACONFIG";
    }
    // Reached only by values outside the enumerators, which `trace` drops before asking for a
    // name.
    return {};
}

void Trace::trace(std::string_view msg, CHANNEL channel) {
    if (std::find(ACTIVE_CHANNEL.begin(), ACTIVE_CHANNEL.end(), channel) == ACTIVE_CHANNEL.end()) return;
    std::string line;
    // The longest prefix is 21 characters (18 for DYNAMIC_DATACONFIG, 3 for brackets and tab), so
    // 24 avoids regrowth.
    line.reserve(msg.size() + 24);
    line.append("[").append(ChannelName(channel)).append("]\t").append(msg);
    engine::log::Write(engine::log::Level::Info, line);
}
