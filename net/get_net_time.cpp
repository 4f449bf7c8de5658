/*
 * Fetches a date-time text in a coroutine started by Start and turns it into six integers. GetTime
 * waits frame by frame for the request, then hands the body to SplitTime, which stores what
 * ParseTime returns. ParseTime touches no member, so a text that fails to parse leaves the six
 * fields as they were and only sets error_. Readers should wait for isDone and then look at error,
 * because isDone alone does not mean that a time arrived.
 */
#include "net/get_net_time.h"

#include <charconv>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/platform/web_request.h"
#include "net/apis.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A 32-bit integer with optional white space around it and an optional sign.
std::optional<int> ParseInt32(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stops before `value` can overflow on a long run of digits. One past the maximum is let
        // through here because 2147483648 is valid after a minus sign; the range check below
        // rejects it without one.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
    return static_cast<int>(value);
}

void ReplaceAll(std::string& s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
}

}  // namespace

GetNetTime::GetNetTime() : timeURL(APIS::timeURL) {}

std::optional<std::array<int, 6>> GetNetTime::ParseTime(const std::string& dateTime, std::string* why) {
    static const char* const kNames[6] = {"year", "month", "day", "hour", "minute", "second"};
    // The pieces are views into this copy, so it must stay alive and unchanged until the loop at
    // the end has read them.
    std::string text = dateTime;
    ReplaceAll(text, '-', '|');
    ReplaceAll(text, ' ', '|');
    ReplaceAll(text, ':', '|');
    std::vector<std::string_view> pieces;
    std::string_view rest(text);
    for (;;) {
        size_t bar = rest.find('|');
        pieces.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    std::array<int, 6> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        // "2026-12-25" has three pieces, so index 3 reports "no hour". Two spaces before the hour
        // make an empty piece there, which ParseInt32 refuses. A minus sign never reaches
        // ParseInt32 from here, since it has already become a separator.
        std::optional<int> v = i < pieces.size() ? ParseInt32(pieces[i]) : std::nullopt;
        if (!v) {
            if (why)
                *why = i < pieces.size() ? "the " + std::string(kNames[i]) + " '" + std::string(pieces[i]) +
                                               "' is not a number"
                                         : "no " + std::string(kNames[i]);
            return std::nullopt;
        }
        out[i] = *v;
    }
    return out;
}

bool GetNetTime::SplitTime(const std::string& dateTime) {
    std::string why;
    std::optional<std::array<int, 6>> parsed = ParseTime(dateTime, &why);
    if (!parsed) {
        error_ = "no time in the answer: " + why;
        engine::log::Warn("GetNetTime: {} (answer '{}')", error_, dateTime.substr(0, 80));
        return false;
    }
    error_.clear();
    year = (*parsed)[0];
    mouth = (*parsed)[1];
    day = (*parsed)[2];
    hour = (*parsed)[3];
    min = (*parsed)[4];
    sec = (*parsed)[5];
    return true;
}

void GetNetTime::Start() {
    StartCoroutine(GetTime());
}

engine::Coroutine GetNetTime::GetTime() {
    isDone_ = false;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(timeURL);
    while (!request->isDone())
        co_await engine::NextFrame{};
    if (request->isError()) {
        error_ = request->error();
        engine::log::Warn("GetNetTime: no answer from {}: {}", timeURL, request->error());
    } else {
        // The result can be ignored: on failure SplitTime has already logged the reason and put it
        // in error_.
        SplitTime(request->text());
    }
    // Set last, after the fields or error_ have their final values for this query.
    isDone_ = true;
}

void GetNetTime::Describe(engine::TypeInfo& info) {
    info.Field("year", &GetNetTime::year);
    info.Field("mouth", &GetNetTime::mouth);
    info.Field("day", &GetNetTime::day);
    info.Field("hour", &GetNetTime::hour);
    info.Field("min", &GetNetTime::min);
    info.Field("sec", &GetNetTime::sec);
    info.Field("timeURL", &GetNetTime::timeURL);
}
