// Fuzzes the config table loader: any bytes as a table file must load or be
// refused with a log line, never crash, hang or read out of bounds; every
// getter on every loaded row must cope with whatever the cell holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_group.h"
#include "data/json_helper.h"
#include "data/utf8_text.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader sees text as the resource reader hands it over: decoded with the mark honoured.
    std::string text = Utf8Text::Decode({reinterpret_cast<const char*>(data), size});
    DataGroup group;
    group.LoadFromText(text, "fuzz");
    for (const auto& [id, row] : group.dataDic()) {
        if (row.id != id) __builtin_trap();
        for (const std::string& key : row.mJson.Keys()) {
            (void)row.GetString(key);
            (void)row.GetInt(key);
            (void)row.GetFloat(key);
            auto ints = row.GetIntArray(key);
            auto strings = row.GetStringArray(key);
            (void)row.GetFloatArray(key);
            // "No array" and "array" follow the member's element count.
            const JsonNode* m = row.mJson.Find(key);
            if (ints.has_value() != (m && m->Count() > 0)) __builtin_trap();
            if (strings && strings->size() != m->Count()) __builtin_trap();
            if (m) {
                (void)JsonHelper::IntParse(*m);
                (void)JsonHelper::LongParse(*m);
                (void)JsonHelper::FloatParse(*m);
            }
        }
    }
    (void)JsonHelper::IsJson(text);
    return 0;
}
