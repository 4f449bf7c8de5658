#pragma once
// Collects JSON texts by integer head code and writes them to one
// tab-separated UTF-8 file (with a byte-order mark) three seconds after the
// last addition. The first scene's recorder becomes the instance.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

class JsonRecordHelper : public engine::Behaviour {
public:
    /// Elapsed-time record of the save delay (counts up to mMax).
    struct SaveDelay {
        float mLeft = 0.0f;
        float mMax = 3.0f;
        void Update(float second) {
            if (mLeft < mMax) mLeft = mLeft + second < mMax ? mLeft + second : mMax;
        }
        [[nodiscard]] bool IsColdDown() const { return mLeft >= mMax; }
        void IntoCoolDown(float left) { mLeft = left; }
    };

    bool IsNeedSave = false;
    SaveDelay cd;
    /// Head code -> JSON text; `order` keeps the order in which codes were recorded.
    std::unordered_map<int, std::string> dic;
    std::vector<int> order;
    /// The record file, relative to the working directory.
    std::string RecordPath = "Assets/JsonRecord/JsonRecord.txt";

    [[nodiscard]] static JsonRecordHelper* instance() { return _instance.get(); }

    /// Records one entry unless there is no recorder or the head code is known
    /// (the first text recorded for a code stays).
    static void Save(int headCode, const std::string& JsonStr);
    /// Writes the record file now: one line per entry, "code\ttext\n". False when it cannot be written.
    bool Save();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    static inline engine::Ref<JsonRecordHelper> _instance;
};
