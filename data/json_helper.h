#pragma once
// Tolerant number parsing of single JSON values, a syntax check, and plain
// data objects to and from JSON text. Included by the few files that convert
// records (it brings in nlohmann/json for the record templates).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "data/json_node.h"
#include "engine/core/log.h"

class JsonHelper {
public:
    /// The node's text as a 32-bit integer; 0 when it is not one.
    static int IntParse(const JsonNode& node);
    /// The node's text as a float; 0 when it is not one.
    static float FloatParse(const JsonNode& node);
    /// The node's text as a 64-bit integer; 0 when it is not one.
    static int64_t LongParse(const JsonNode& node);
    /// Whether the text is syntactically valid JSON.
    static bool IsJson(const std::string& json);

    /// A record from JSON text through its to_json/from_json (public fields by
    /// name); none, with a log line, when the text does not make such a record.
    template <class T>
    static std::optional<T> JsonToClass(const std::string& vJsonStr) {
        try {
            return nlohmann::json::parse(vJsonStr).get<T>();
        } catch (const std::exception& e) {
            engine::log::Error("JsonToClass: {}", e.what());
            return std::nullopt;
        }
    }
    /// The record as compact JSON text.
    template <class T>
    static std::string ClassToJson(const T& vJsonObj) {
        return nlohmann::json(vJsonObj).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
};
