#pragma once

/// Registers the parameter bus's component types with the engine (idempotent).
void RegisterParamsTypes();
