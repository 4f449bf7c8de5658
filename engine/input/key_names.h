#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

/// Every key code with its name, in declaration order.
const std::vector<std::pair<std::string, KeyCode>>& KeyCodeNames();

}  // namespace engine
