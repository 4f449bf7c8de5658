#pragma once

/// Registers the movement and behaviour component types for templates and scenes (idempotent).
void RegisterComponentsTypes();
