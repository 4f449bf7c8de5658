#pragma once
// Rich-text tags of UI and world texts: <b>, <i>, <color=#RRGGBB[AA]> or
// <color=name>, <size=N>, each closed by its end tag. Malformed tags and end
// tags that close nothing stay in the text as written; a tag left open runs
// to the end of the text.
#include <string>
#include <vector>

#include "engine/core/math/math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color = Color::white();
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
};

class RichText {
public:
    /// Splits `text` into runs of one style, starting from the base style.
    static std::vector<TextRun> Parse(const std::string& text, Color baseColor, float baseSize,
                                      bool baseBold = false, bool baseItalic = false);
    /// The text without its (well-formed) tags.
    static std::string StripTags(const std::string& text);
    /// "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white"...); false when not a colour.
    static bool ParseColor(const std::string& value, Color& out);
};

}  // namespace engine
