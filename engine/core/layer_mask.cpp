/*
 * Translates between layer names and the 32 slot indices, and builds bit masks from names. All
 * lookups read one table for the whole process, which starts with the built-in names. Loading
 * fills a separate table from JSON and assigns it to the shared one only after the last entry has
 * passed its checks.
 */
#include "engine/core/layer_mask.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

using Table = std::array<std::string, LayerMask::kLayerCount>;

// Keep in step with resources/settings/layers.json (a test compares them).
Table DefaultTable() {
    // Slots that are not set here stay empty strings, which is how an unnamed layer is stored.
    Table t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "year";
    t[9] = "road";
    t[10] = "item";
    t[11] = "wall";
    t[12] = "player";
    return t;
}

// The table is built on first use, so a lookup made during static initialization already finds the
// names. Callers get a reference, and loading and resetting assign through it.
Table& Names() {
    static Table t = DefaultTable();
    return t;
}

bool Fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Without this test an empty name would match the first unnamed slot, which is 3 in the
    // built-in table.
    if (name.empty()) return -1;
    const Table& t = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const std::string& n : names) {
        int l = NameToLayer(n);
        // "Default" and "Water" are slots 0 and 4 in the built-in table, so they give 1 | 16 = 17.
        // The -1 of an unknown name must not reach the shift.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

namespace {
bool Parse(const std::string& text, std::string* error) {
    constexpr int kLayerCount = LayerMask::kLayerCount;
    // The false turns exceptions off, so bad syntax comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Fail(error, "not valid JSON");
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
        return Fail(error, "expected an object with a \"layers\" array");
    // The whole file is checked before anything is replaced: a broken file
    // leaves the names that were there.
    Table t;
    for (size_t i = 0; i < doc["layers"].size(); ++i) {
        const auto& e = doc["layers"][i];
        std::string where = "/layers/" + std::to_string(i);
        if (!e.is_object() || !e.contains("index") || !e.contains("name") ||
            !e["index"].is_number_integer() || !e["name"].is_string())
            return Fail(error, where + ": expected {\"index\": integer, \"name\": string}");
        long long idx = e["index"].get<long long>();
        std::string name = e["name"].get<std::string>();
        if (idx < 0 || idx >= kLayerCount) return Fail(error, where + ": index out of 0..31");
        if (name.empty()) return Fail(error, where + ": empty name");
        // t holds only entries accepted so far, so a filled slot means a repeated index. Names
        // must be unique as well, or NameToLayer could find only the lower slot.
        if (!t[static_cast<size_t>(idx)].empty()) return Fail(error, where + ": layer given twice");
        for (const std::string& other : t)
            if (other == name) return Fail(error, where + ": name \"" + name + "\" given twice");
        t[static_cast<size_t>(idx)] = name;
    }
    // This replaces rather than merges: a slot the file leaves out becomes unnamed, even if it has
    // a built-in name.
    Names() = t;
    return true;
}
}  // namespace

bool LayerMask::LoadNamesFromText(const std::string& text, std::string* error) {
    // A local string keeps the reason for the log even when the caller passes no error pointer.
    std::string err;
    if (Parse(text, &err)) return true;
    log::Error("layers: {}", err);
    if (error) *error = err;
    return false;
}

bool LayerMask::LoadNames(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::string err;
    if (in) {
        std::ostringstream ss;
        ss << in.rdbuf();
        if (Parse(ss.str(), &err)) return true;
    } else {
        err = "cannot read the file";
    }
    log::Error("layers: {}: {}; keeping the current layer names", file, err);
    if (error) *error = file + ": " + err;
    return false;
}

void LayerMask::ResetNames() {
    Names() = DefaultTable();
}

}  // namespace engine
