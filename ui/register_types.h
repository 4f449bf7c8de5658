#pragma once
// Registers the UI kit's component types with the engine's type registry.
void RegisterUiKitTypes();
