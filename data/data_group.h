#pragma once
// One config table: rows by integer key, loaded once from a text resource.
#include <map>
#include <string>

#include "data/data_one_line.h"

class DataGroup {
public:
    /// Loads the table once; later calls do nothing. With an empty `path` the
    /// file is "GameConfigData/" + name + ".json.txt", else path + name + ".txt".
    /// A missing or malformed file leaves no rows; a row without a valid or with
    /// a repeated "MAIN_KEY" stops the load there, keeping the rows before it.
    /// True when the whole table was read.
    bool Load(const std::string& name, const std::string& path = "");
    /// Whether the resource (path, or "GameConfigData/", + name + ".txt", cut at its first ".") exists.
    static bool IsHaveFile(const std::string& name, const std::string& path = "");
    [[nodiscard]] int GetDataCount() const { return static_cast<int>(_dataDic.size()); }
    /// The row with that key, or null.
    [[nodiscard]] const DataOneLine* GetData(int id) const;
    [[nodiscard]] const std::map<int, DataOneLine>& dataDic() const { return _dataDic; }

    bool isLoad = false;

    /// Reads a table from its text (used by Load; a separate step for tools and fuzzing).
    /// `fileName` names the source in log lines.
    bool LoadFromText(const std::string& text, const std::string& fileName);

private:
    std::map<int, DataOneLine> _dataDic;
};
