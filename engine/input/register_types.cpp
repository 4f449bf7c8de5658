/*
 * Registers the names of the KeyCode and TouchPhase values when InstallInput runs; the phase list
 * is written by hand and must follow changes to the enum.
 */
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"

namespace engine {

void RegisterInputTypes() {
    RegisterEnum<KeyCode>(KeyCodeNames());
    RegisterEnum<TouchPhase>({{"Began", TouchPhase::Began},
                              {"Moved", TouchPhase::Moved},
                              {"Stationary", TouchPhase::Stationary},
                              {"Ended", TouchPhase::Ended},
                              {"Canceled", TouchPhase::Canceled}});
}

}  // namespace engine
