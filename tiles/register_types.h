#pragma once

/// Registers the tile map and level-authoring types for templates and scenes (idempotent).
void RegisterTilesTypes();
