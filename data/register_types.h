#pragma once

/// Registers the component types of the data folder with the engine (idempotent).
void RegisterDataTypes();
