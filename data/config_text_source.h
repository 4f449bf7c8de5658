#pragma once
// Where config tables get their text from: the engine's resource folder
// (engine::Resources), so paths are normalised and kept inside the root.
#include <optional>
#include <string>

struct ConfigTextSource {
    /// The text of a table file name such as "GameConfigData/LevelData.json.txt":
    /// the text resource named by the file name up to its first ".txt", decoded
    /// as UTF-8 with its byte-order mark honoured. A name without ".txt", or a
    /// resource that is missing, writes the IO trace "unsupport file type,
    /// name = " with the name and gives nullopt.
    static std::optional<std::string> QueryFileContent(const std::string& fileName);
    /// Whether a resource of any kind exists at the resource path.
    static bool ResourceExists(const std::string& resourcePath);
};
