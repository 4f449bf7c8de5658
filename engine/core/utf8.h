#pragma once
// UTF-8 code points: decoding that never fails (what text layout and text
// files need) and encoding.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Decodes UTF-8; malformed bytes (overlong forms, surrogates, values past
/// U+10FFFF, cut sequences) become U+FFFD, one per bad byte.
std::vector<uint32_t> DecodeUtf8(const std::string& s);
/// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, uint32_t codepoint);

}  // namespace engine
