/*
 * Reads a JSON table into rows keyed by integer. Load builds the file name, gets the text from
 * ConfigTextSource and passes it to LoadFromText, which parses it and fills the map row by row.
 * The isLoad flag guards Load alone; LoadFromText can run again and replaces the rows.
 */
#include "data/data_group.h"

#include "data/config_text_source.h"
#include "engine/core/log.h"

bool DataGroup::Load(const std::string& name, const std::string& path) {
    if (isLoad) return false;
    isLoad = true;  // set before reading, so that a failed load is not retried
    std::string fileName = path.empty() ? "GameConfigData/" + name + ".json.txt" : path + name + ".txt";
    std::optional<std::string> text = ConfigTextSource::QueryFileContent(fileName);
    if (!text) return false;
    return LoadFromText(*text, fileName);
}

bool DataGroup::LoadFromText(const std::string& text, const std::string& fileName) {
    isLoad = true;
    // Cleared before parsing, so text that fails to parse leaves an empty table, and row pointers
    // from an earlier GetData become invalid.
    _dataDic.clear();
    std::string error;
    std::optional<JsonNode> root = JsonNode::Parse(text, &error);
    if (!root) {
        engine::log::Error("config table {}: not valid JSON: {}", fileName, error);
        return false;
    }
    if (!root->IsArray() && !root->IsObject()) {
        engine::log::Error("config table {}: the root is neither an array nor an object of rows", fileName);
        return false;
    }
    // An object root is taken as its member values, as for a tree reader that
    // walks any node's children.
    int index = 0;
    for (const JsonNode& child : root->Children()) {
        DataOneLine line;
        if (!line.Load(child)) {
            engine::log::Error("config table {}: row {} has no integer \"MAIN_KEY\"; load stopped there",
                               fileName, index);
            return false;
        }
        if (_dataDic.contains(line.id)) {
            engine::log::Error("config table {}: row {} repeats the key {}; load stopped there", fileName,
                               index, line.id);
            return false;
        }
        // Copied first because the next call moves from line.
        int id = line.id;
        _dataDic.emplace(id, std::move(line));
        ++index;
    }
    return true;
}

bool DataGroup::IsHaveFile(const std::string& name, const std::string& path) {
    std::string fileName = (path.empty() ? std::string("GameConfigData/") : path) + name + ".txt";
    // Name "LevelData.json" with an empty path is looked up as "GameConfigData/LevelData". A dot
    // inside path would cut the name there.
    return ConfigTextSource::ResourceExists(fileName.substr(0, fileName.find('.')));
}

const DataOneLine* DataGroup::GetData(int id) const {
    auto it = _dataDic.find(id);
    return it == _dataDic.end() ? nullptr : &it->second;
}
