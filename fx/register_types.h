#pragma once

/// Registers the component types of pooling, dispatch and diagnostics (idempotent).
void RegisterFxTypes();
