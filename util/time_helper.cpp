/*
 * Measures wall-clock time from a shared start instant, formats timestamps as dates and sets the
 * engine's time scale. SaveAStartTime and DebugTimePassed overwrite StartDataTime, which the two
 * passed-time functions read, so a start must be saved before their results mean anything.
 */
#include "util/time_helper.h"

#include <cstdio>

#include "engine/core/time.h"

namespace {
constexpr float kStepAtScaleOne = 0.02f;

std::tm Utc(std::time_t t) {
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}
}  // namespace

TimeHelper::DateTime TimeHelper::MinDate() {
    using namespace std::chrono;
    return DateTime(duration_cast<microseconds>(sys_days{year{1} / January / 1}.time_since_epoch()));
}

TimeHelper::DateTime TimeHelper::SaveAStartTime() {
    StartDataTime = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return StartDataTime;
}

void TimeHelper::DebugTimePassed(const std::string& /*logTag*/) {
    SaveAStartTime();
}

std::chrono::microseconds TimeHelper::GetPassedTS() {
    // The system clock can be set back, so the difference may be negative.
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()) -
           StartDataTime;
}

int TimeHelper::GetPassedMilliseconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(GetPassedTS()).count();
    // Keeps only the part below a full second: 2345 ms gives 345.
    return static_cast<int>(ms % 1000);
}

std::tm TimeHelper::ConvertToDate3(int64_t timeStamp) {
    // The offset of the local zone on 1970-01-01: local reading minus UTC reading of instant 0.
    std::time_t zero = 0;
    std::tm local{};
    localtime_r(&zero, &local);
    // timegm reads the local fields as if they were UTC, so a zone eight hours ahead shows 08:00
    // and gives 28800.
    const int64_t offset = static_cast<int64_t>(timegm(&local));
    return Utc(static_cast<std::time_t>(timeStamp + offset));
}

std::string TimeHelper::ConvertToDate(int64_t timeStamp) {
    const std::tm t = ConvertToDate3(timeStamp);
    char buf[32];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string TimeHelper::ConvertToDate2(int64_t timeStamp) {
    const std::tm t = ConvertToDate3(timeStamp);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

void TimeHelper::SetTimeScale(float rate) {
    if (!(rate > 0.0f)) {  // also NaN
        engine::Time::SetTimeScale(0.0f);
        return;
    }
    engine::Time::SetTimeScale(rate);
    // Scaling the step with time keeps 50 fixed steps per real second: scale 0.5 gives 0.01. The
    // paused branch leaves the step alone, so it never becomes 0.
    engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kStepAtScaleOne);
}
