#pragma once
// Small UI icons drawn from shapes with anti-aliased edges: the speaker of
// the mute button, "ui/sound_on" (with sound waves) and "ui/sound_off"
// (with a cross). White on a dark translucent rim, so they read on any
// background.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kIconSize = 96;

/// Every icon the generator writes ("sound_on", "sound_off").
const std::vector<std::string>& IconNames();
/// RGBA pixels of an icon, rows top first; empty for an unknown name.
std::vector<uint8_t> RenderIcon(const std::string& name);
/// The PNG bytes of an icon (deterministic); empty for an unknown name.
std::vector<uint8_t> EncodeIcon(const std::string& name);
/// Writes <name>.png for every icon into `dir`; false with `error` set on failure.
bool WriteIcons(const std::string& dir, std::string& error);

}  // namespace tools
