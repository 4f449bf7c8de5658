#pragma once

/// Registers the enums of the math and geometry helpers for templates and scenes (idempotent).
void RegisterUtilTypes();
