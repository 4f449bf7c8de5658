/*
 * Converts a node's text through NumberText, giving 0 without a log line when that fails, and
 * checks JSON syntax without building a tree.
 */
#include "data/json_helper.h"

#include "data/number_text.h"

int JsonHelper::IntParse(const JsonNode& node) {
    return NumberText::ToInt32(node.Value()).value_or(0);
}

float JsonHelper::FloatParse(const JsonNode& node) {
    return NumberText::ToFloat(node.Value()).value_or(0.0f);
}

int64_t JsonHelper::LongParse(const JsonNode& node) {
    return NumberText::ToInt64(node.Value()).value_or(0);
}

bool JsonHelper::IsJson(const std::string& json) {
    try {
        return nlohmann::json::accept(json);
    } catch (...) {
        return false;
    }
}
