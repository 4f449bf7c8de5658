#pragma once
// Channel-tagged diagnostic lines in the engine log: "[" + channel + "]\t" + text.
// Any thread: it only reads the fixed channel set and writes to the log.
#include <array>
#include <string_view>

class Trace {
public:
    enum CHANNEL : int {
        NORMAL = 0,
        FIGHTING = 1,
        HTTP = 2,
        UI = 3,
        IO = 4,
        INTEGRATION = 5,
        DYNAMIC_DATACONFIG = 6
    };

    /// Channels whose lines are written; fixed at start (all seven).
    static constexpr std::array<CHANNEL, 7> ACTIVE_CHANNEL = {NORMAL,      FIGHTING,          HTTP, UI, IO,
                                                              INTEGRATION, DYNAMIC_DATACONFIG};

    /// Writes one line if the channel is active.
    static void trace(std::string_view msg, CHANNEL channel);
    /// The channel's name as written in the line ("IO"); empty for an unknown value.
    static std::string_view ChannelName(CHANNEL channel);
};
