#pragma once
// Registry of interface components by type name. Registrations are never
// removed; destroyed components stay as dead entries that lookups skip.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "params/usb_inter_face_mono.h"

class USBMonoManager : public engine::Behaviour {
public:
    using MonoList = std::vector<engine::Ref<USBInterFaceMono>>;

    std::unordered_map<std::string, MonoList> usbMonoData;
    static constexpr const char* mono_searchLight = "searchLight";

    /// The manager; on first use a scene object "USBMonoManager" carrying it is created.
    static USBMonoManager* instance();

    /// Appends to the list of its USBTypeName (no duplicate check).
    void AddMono(USBInterFaceMono* mono);
    /// The list for the name; an empty one is stored for a new name.
    MonoList& GetMonoList(const std::string& usbTypeName);
    /// The first entry of that list still alive, or null.
    USBInterFaceMono* GetFirstMono(const std::string& usbTypeName);

    static void Describe(engine::TypeInfo& info);

private:
    static inline engine::Ref<USBMonoManager> _instance;
};
