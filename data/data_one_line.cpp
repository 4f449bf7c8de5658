/*
 * Turns the text cells of one table row into typed values. Load must succeed first, since it
 * stores the node that is searched and the id that the warnings name; the getters then look the
 * column up and convert its text again at each call. A missing column gives the empty value
 * silently, while text that does not convert gives zero and a warning.
 */
#include "data/data_one_line.h"

#include "data/number_text.h"
#include "engine/core/log.h"

namespace {

// Tables are expected to hold valid numbers; a cell that is not one reads as
// 0 and says so, rather than stopping whoever asked.
int CellInt(const std::string& text, int rowId, const std::string& key) {
    if (auto v = NumberText::ToInt32(text)) return *v;
    engine::log::Warn("config row {}: column {} is not an integer: \"{}\"", rowId, key, text);
    return 0;
}

float CellFloat(const std::string& text, int rowId, const std::string& key) {
    if (auto v = NumberText::ToFloat(text)) return *v;
    engine::log::Warn("config row {}: column {} is not a number: \"{}\"", rowId, key, text);
    return 0.0f;
}

template <class T, class F>
std::optional<std::vector<T>> ArrayOf(const JsonNode& row, const std::string& key, F convert) {
    // A scalar member has no children, so a column holding a plain 5 gives nullopt here just as a
    // missing column does, not an array of one.
    const JsonNode* m = row.Find(key);
    if (!m || m->Count() == 0) return std::nullopt;
    std::vector<T> out;
    out.reserve(m->Count());
    // A cell that fails to convert keeps its place: ["1", "x", "3"] read as integers gives 1, 0, 3
    // and one warning.
    for (const JsonNode& e : m->Children())
        out.push_back(convert(e.Value()));
    return out;
}

}  // namespace

bool DataOneLine::Load(const JsonNode& json) {
    const JsonNode* key = json.Find("MAIN_KEY");
    if (!key || !key->IsScalar()) return false;
    auto v = NumberText::ToInt32(key->Value());
    if (!v) return false;
    // Assigned only after every check has passed, so a failed load cannot leave the new id beside
    // the old node.
    id = *v;
    mJson = json;
    return true;
}

std::string DataOneLine::GetString(const std::string& Key) const {
    const JsonNode* m = mJson.Find(Key);
    return m ? m->Value() : std::string();
}

int DataOneLine::GetInt(const std::string& Key) const {
    const JsonNode* m = mJson.Find(Key);
    return m ? CellInt(m->Value(), id, Key) : 0;
}

float DataOneLine::GetFloat(const std::string& Key) const {
    const JsonNode* m = mJson.Find(Key);
    return m ? CellFloat(m->Value(), id, Key) : 0.0f;
}

std::optional<std::vector<int>> DataOneLine::GetIntArray(const std::string& Key) const {
    return ArrayOf<int>(mJson, Key, [&](const std::string& t) { return CellInt(t, id, Key); });
}

std::optional<std::vector<float>> DataOneLine::GetFloatArray(const std::string& Key) const {
    return ArrayOf<float>(mJson, Key, [&](const std::string& t) { return CellFloat(t, id, Key); });
}

std::optional<std::vector<std::string>> DataOneLine::GetStringArray(const std::string& Key) const {
    return ArrayOf<std::string>(mJson, Key, [](const std::string& t) { return t; });
}
