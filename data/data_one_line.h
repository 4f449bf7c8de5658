#pragma once
// One row of a config table: its integer key ("MAIN_KEY") and its node.
// Every cell is read from the text written in the file.
#include <optional>
#include <string>
#include <vector>

#include "data/json_node.h"

class DataOneLine {
public:
    int id = 0;
    JsonNode mJson;

    /// Takes a row node: `id` from "MAIN_KEY". False (row left unchanged) when
    /// the row is not an object, has no "MAIN_KEY", or the key is not a 32-bit integer.
    bool Load(const JsonNode& json);

    /// The column's text; "" when the row has no such member.
    [[nodiscard]] std::string GetString(const std::string& Key) const;
    /// The column as a 32-bit integer; 0 when missing (and, with a log line, when not an integer).
    [[nodiscard]] int GetInt(const std::string& Key) const;
    /// The column as a float; 0 when missing (and, with a log line, when not a number).
    [[nodiscard]] float GetFloat(const std::string& Key) const;
    /// Array columns: none when the member is missing or has no elements.
    [[nodiscard]] std::optional<std::vector<int>> GetIntArray(const std::string& Key) const;
    [[nodiscard]] std::optional<std::vector<float>> GetFloatArray(const std::string& Key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> GetStringArray(const std::string& Key) const;
};
