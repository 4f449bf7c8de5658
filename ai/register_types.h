#pragma once

/// Registers the AI combat kit's types for templates and scenes (idempotent).
void RegisterAiTypes();
