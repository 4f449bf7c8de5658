/*
 * Gives the engine's type registry a string name for three parameter bus components, each string
 * being equal to the class name.
 */
#include "params/register_types.h"

#include "engine/core/type_info_impl.h"
#include "params/mean_space_code_manager.h"
#include "params/usb_inter_face_mono.h"
#include "params/usb_mono_manager.h"

void RegisterParamsTypes() {
    engine::TypeRegistry::Register<MeanSpaceCodeManager>("MeanSpaceCodeManager");
    engine::TypeRegistry::Register<USBInterFaceMono>("USBInterFaceMono");
    engine::TypeRegistry::Register<USBMonoManager>("USBMonoManager");
}
