#pragma once
// Interned event names live with the bus in core/.
#include "core/game_event_key.h"
