#pragma once
// A stopwatch on the wall clock, Unix time stamps as local dates, and the
// engine's time scale together with the physics step. Main thread only.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

class TimeHelper {
public:
    /// Wall-clock instants at microsecond precision, so that the minimum
    /// date (year 1) is representable.
    using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
    /// 0001-01-01 00:00: the value before the first `SaveAStartTime`.
    static DateTime MinDate();

    /// The stopwatch's start.
    static inline DateTime StartDataTime = MinDate();

    /// Stores the current time in `StartDataTime` and returns it.
    static DateTime SaveAStartTime();
    static void StartDebugTime() { SaveAStartTime(); }
    /// Restarts the stopwatch; the tag is not used.
    static void DebugTimePassed(const std::string& logTag);
    /// The span from `StartDataTime` to now.
    static std::chrono::microseconds GetPassedTS();
    /// The milliseconds part (0 to 999) of that span, not its total.
    static int GetPassedMilliseconds();

    /// The local date and time of a Unix time stamp in seconds: the local
    /// time of 1970-01-01 00:00 UTC plus `timeStamp` seconds (the zone's
    /// offset of that day, whatever the offset at the stamp itself).
    static std::tm ConvertToDate3(int64_t timeStamp);
    /// "yyyy-MM-dd" of that date.
    static std::string ConvertToDate(int64_t timeStamp);
    /// "yyyy-MM-dd HH:mm:ss" of that date (24-hour clock).
    static std::string ConvertToDate2(int64_t timeStamp);

    /// Sets the engine's time scale to `rate` and the physics step to
    /// rate * 0.02 s of game time, so that physics keeps 50 steps per real
    /// second. A rate of 0 or below pauses: the time scale becomes 0 and the
    /// step keeps its last length (a zero step would never consume time).
    static void SetTimeScale(float rate);
};
