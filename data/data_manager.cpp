/*
 * Creates the shared DataManager on first use, loads its level table once, and answers level
 * queries from it.
 */
#include "data/data_manager.h"

#include "engine/core/log.h"

DataManager& DataManager::instance() {
    if (!_instance) {
        _instance = std::make_unique<DataManager>();
        _instance->InitData();
    }
    return *_instance;
}

void DataManager::ResetInstance() {
    // References from instance() dangle after this; the next instance() call builds and loads
    // anew.
    _instance.reset();
}

void DataManager::InitData() {
    if (_isLoaded) return;
    _isLoaded = true;
    levelData.Load("LevelData", "");
}

int DataManager::getMaxLevelNum() const {
    return levelData.GetDataCount();
}

std::string DataManager::getMapFilePath(int level) const {
    // Level 3 has the row key 100003.
    const DataOneLine* row = levelData.GetData(100000 + level);
    if (!row) {
        engine::log::Warn("getMapFilePath: no level row {}", 100000 + level);
        return {};
    }
    std::string path = row->GetString("filePath");
    engine::log::Info("path={}", path);
    return path;
}
