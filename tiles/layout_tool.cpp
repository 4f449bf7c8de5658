/*
 * Makes a layout tool remove itself when its Start runs.
 */
#include "tiles/layout_tool.h"

#include "engine/core/engine.h"

void LayoutTool::Start() { engine::Engine::Get().Destroy(this); }
