#pragma once
// The event bus sits in core/ so that the toolkit's components below the game
// (obstacle gadgets, the AI kit) can subscribe to game events; game code keeps
// including it from here.
#include "core/event_dispacher.h"
