// Fuzzes the replay reader. Whatever the bytes: no crash, no read out of
// bounds, and a file it accepts is written back to a text that reads as the
// very same replay (nothing accepted is lost or changed on the way through).
// Each input is read twice: as it is, and with a checksum line that matches
// it, so that the fuzzer gets past the checksum into the line parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/replay_file.h"

namespace {

void Check(std::string_view text) {
    std::string error;
    auto replay = ParseReplay(text, error);
    if (!replay) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return;
    }
    auto again = ParseReplay(WriteReplay(*replay), error);
    if (!again || !(again->header == replay->header) || again->events != replay->events ||
        again->frameTimes != replay->frameTimes || again->digests != replay->digests ||
        again->frames != replay->frames || again->finalStore != replay->finalStore)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text);
    std::string sealed(text);
    if (!sealed.empty() && sealed.back() != '\n') sealed += '\n';
    Fnv64 sum;
    sum.Add(sealed);
    char line[40];
    std::snprintf(line, sizeof line, "check %016llx\n", static_cast<unsigned long long>(sum.value()));
    Check(sealed + line);
    return 0;
}
