/*
 * Keeps two name tables for the parameter bus, each in a manager component that its instance()
 * creates when there is none yet. One table gives space names increasing integer codes, the other
 * lists interface components by type name. A component enters the second table through
 * AddToManager, and GetFirstMono later finds it under the same name.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "params/mean_space_code_manager.h"
#include "params/usb_inter_face_mono.h"
#include "params/usb_mono_manager.h"

MeanSpaceCodeManager* MeanSpaceCodeManager::instance() {
    if (!_instance)
        _instance = engine::SceneObject::Create("MeanSpaceCodeManager")->AddComponent<MeanSpaceCodeManager>();
    return _instance.get();
}

int MeanSpaceCodeManager::RegisterMeanSpaceCode(const std::string& meanName) {
    // A known name keeps its code and uses up no number: with meanCodeNext at 5, "a" gets 5, "a"
    // again 5, then "b" 6.
    auto [it, added] = meanSpaceCodeData.try_emplace(meanName, meanCodeNext);
    if (added) ++meanCodeNext;
    return it->second;
}

int MeanSpaceCodeManager::GetMeanSpaceCode(const std::string& meanName) const {
    auto it = meanSpaceCodeData.find(meanName);
    return it == meanSpaceCodeData.end() ? -1 : it->second;
}

void MeanSpaceCodeManager::Start() {
    if (auto* e = engine::Engine::Current()) e->DontDestroyOnLoad(gameObject());
}

void MeanSpaceCodeManager::Describe(engine::TypeInfo& info) {
    info.Field("meanCodeNext", &MeanSpaceCodeManager::meanCodeNext);
}

void USBInterFaceMono::AddToManager(const std::string& usbTypeName) {
    // Must be set before AddMono, which reads it as the key.
    USBTypeName = usbTypeName;
    USBMonoManager::instance()->AddMono(this);
}

void USBInterFaceMono::Describe(engine::TypeInfo& info) {
    info.Field("USBTypeName", &USBInterFaceMono::USBTypeName);
}

USBMonoManager* USBMonoManager::instance() {
    if (!_instance) _instance = engine::SceneObject::Create("USBMonoManager")->AddComponent<USBMonoManager>();
    return _instance.get();
}

void USBMonoManager::AddMono(USBInterFaceMono* mono) {
    if (!mono) return;
    // The key is read at this moment; a later change of USBTypeName does not move the entry.
    usbMonoData[mono->USBTypeName].emplace_back(mono);
}

USBMonoManager::MonoList& USBMonoManager::GetMonoList(const std::string& usbTypeName) {
    return usbMonoData[usbTypeName];
}

USBInterFaceMono* USBMonoManager::GetFirstMono(const std::string& usbTypeName) {
    for (const auto& ref : GetMonoList(usbTypeName))
        if (ref) return ref.get();
    return nullptr;
}

void USBMonoManager::Describe(engine::TypeInfo&) {}
