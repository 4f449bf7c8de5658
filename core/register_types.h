#pragma once

/// Registers the core runtime component types for templates and scenes (idempotent).
void RegisterCoreTypes();
