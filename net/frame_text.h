#pragma once
// Text from the network: frame messages are UTF-8, and bytes that are not
// become U+FFFD, so a bad frame never puts malformed text into the game.
#include <cstddef>
#include <cstdint>
#include <string>

/// The message bytes as valid UTF-8.
std::string FrameText(const uint8_t* bytes, size_t n);
/// The same into `out`, reusing its storage.
void AssignFrameText(std::string& out, const uint8_t* bytes, size_t n);
/// Code points in valid UTF-8 text.
size_t CountCodePoints(const std::string& text);
