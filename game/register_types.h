#pragma once

/// Registers the game's component types for templates and scenes (idempotent).
void RegisterGameTypes();
