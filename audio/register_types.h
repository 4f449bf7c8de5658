#pragma once
/// Registers the audio services' component types for templates and scenes (idempotent).
void RegisterAudioKitTypes();
