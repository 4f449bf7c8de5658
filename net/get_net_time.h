#pragma once
// Asks a time service over HTTP for the date and time once, on the first
// frame, and keeps the answer as six integers for other components to read.
// The answer is six integers separated by any of "-", " ", ":" and "|", as
// in 2026-12-25 16:04:05.
#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace engine {
class TypeInfo;
}

class GetNetTime : public engine::Behaviour {
public:
    GetNetTime();

    /// The last time received; 0 until an answer was read. `mouth` is the month.
    int year = 0;
    int mouth = 0;
    int day = 0;
    int hour = 0;
    int min = 0;
    int sec = 0;
    /// The time service's address (by default APIS::timeURL, on this machine).
    std::string timeURL;

    /// The request is done (whether or not it gave a time).
    [[nodiscard]] bool isDone() const { return isDone_; }
    /// Why the last query gave no time; empty after a good one.
    [[nodiscard]] const std::string& error() const { return error_; }

    void Start() override;
    /// The routine that asks the service and reads its answer.
    engine::Coroutine GetTime();
    /// Reads the six fields from a date-time text: all of them, or, when a
    /// piece is missing or not a number, none (the reason is logged). The
    /// separators are replaced by "|" ("-", then " ", then ":"); empty pieces
    /// count; pieces after the sixth are ignored.
    bool SplitTime(const std::string& dateTime);

    /// The six numbers of a date-time text, or none (`why` says which piece failed).
    static std::optional<std::array<int, 6>> ParseTime(const std::string& dateTime, std::string* why = nullptr);

    static void Describe(engine::TypeInfo& info);

private:
    bool isDone_ = false;
    std::string error_;
};
