/*
 * Gathers recorded texts in memory and writes them out together after a delay. The static Save
 * adds an entry to the instance and sets IsNeedSave; Update then runs the delay and calls the
 * member Save, and OnDestroy writes what is still pending. dic and order must grow together, since
 * the file is made by walking order and looking each code up in dic.
 */
#include "data/json_record_helper.h"

#include <filesystem>
#include <fstream>

#include "data/utf8_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"

void JsonRecordHelper::Awake() {
    if (!_instance) _instance = this;
}

void JsonRecordHelper::OnDestroy() {
    // Whatever was recorded but not yet written is not lost with the recorder.
    if (IsNeedSave) {
        Save();
        IsNeedSave = false;
    }
}

void JsonRecordHelper::Save(int headCode, const std::string& JsonStr) {
    JsonRecordHelper* self = instance();
    if (!self || self->dic.contains(headCode)) return;
    self->dic.emplace(headCode, JsonStr);
    self->order.push_back(headCode);
    self->IsNeedSave = true;
}

void JsonRecordHelper::Update() {
    if (!IsNeedSave) return;
    // Time counts only while an entry is pending: with mMax at 3 and frames of 0.5 s, the sixth
    // update writes.
    cd.Update(engine::Time::deltaTime());
    if (cd.IsColdDown()) {
        cd.IntoCoolDown(0.0f);
        Save();
        IsNeedSave = false;
    }
}

bool JsonRecordHelper::Save() {
    std::string text(Utf8Text::kBom);
    for (int code : order) {
        auto it = dic.find(code);
        if (it == dic.end()) continue;
        text += std::to_string(code);
        text += '\t';
        text += it->second;
        text += '\n';
    }
    std::error_code ec;
    std::filesystem::path path(RecordPath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // A failed open leaves the stream in a failed state too, so this one test covers opening,
    // writing and flushing.
    if (!out) {
        engine::log::Error("JsonRecordHelper: cannot write {}", RecordPath);
        return false;
    }
    return true;
}

void JsonRecordHelper::Describe(engine::TypeInfo& info) {
    info.Field("IsNeedSave", &JsonRecordHelper::IsNeedSave);
    info.Field("RecordPath", &JsonRecordHelper::RecordPath);
}
