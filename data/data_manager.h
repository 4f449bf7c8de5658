#pragma once
// Holder of the config tables the toolkit knows by name, created on first use.
#include <memory>
#include <string>

#include "data/data_group.h"

class DataManager {
public:
    /// The manager, created and initialised (tables loaded) on first use.
    static DataManager& instance();
    /// Loads "LevelData" (GameConfigData/LevelData.json.txt) once.
    void InitData();
    /// Number of rows in the level table.
    [[nodiscard]] int getMaxLevelNum() const;
    /// The "filePath" column of row 100000 + level ("" with a log line when there is no such row);
    /// also logs "path=" and the value.
    [[nodiscard]] std::string getMapFilePath(int level) const;

    DataGroup levelData;

    /// Drops the instance so that the next use loads again (tests, resource reloads).
    static void ResetInstance();

private:
    static inline std::unique_ptr<DataManager> _instance;
    bool _isLoaded = false;
};
