/*
 * Turns tagged text into runs that each have one style. Parse walks the text and, at a '<', asks
 * ReadTag whether a tag starts there; ReadTag only recognises it and changes nothing. Parse keeps
 * a stack of styles: an opening tag pushes a changed copy of the top, a matching end tag pops it.
 * Plain characters gather in a buffer that is written out as a run before the style changes.
 * StripTags is Parse with the styles thrown away.
 */
#include "engine/render/rich_text.h"

#include <charconv>

namespace engine {

// Names are matched exactly, so "Red" is not found. out is written only on success.
bool RichText::ParseColor(const std::string& v, Color& out) {
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float c[4] = {0, 0, 0, 1};
        // Two hex digits per channel: 7 characters give three channels and leave alpha at 1, 9
        // give four. "#FF8000" becomes 1, 128/255 = 0.502 and 0.
        for (size_t i = 0; i < (v.size() - 1) / 2; ++i) {
            unsigned x = 0;
            const char* first = v.data() + 1 + i * 2;
            auto [p, ec] = std::from_chars(first, first + 2, x, 16);
            // from_chars stops at the first character that is no hex digit, so "1G" parses as 1;
            // the end check is what rejects it.
            if (ec != std::errc() || p != first + 2) return false;
            c[i] = static_cast<float>(x) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    static const std::pair<const char*, Color> names[] = {
        {"black", Color(0, 0, 0)},
        {"white", Color(1, 1, 1)},
        {"red", Color(1, 0, 0)},
        {"green", Color(0, 0.5f, 0)},
        {"lime", Color(0, 1, 0)},
        {"blue", Color(0, 0, 1)},
        {"yellow", Color(1, 1, 0)},
        {"cyan", Color(0, 1, 1)},
        {"aqua", Color(0, 1, 1)},
        {"magenta", Color(1, 0, 1)},
        {"grey", Color(0.5f, 0.5f, 0.5f)},
        {"gray", Color(0.5f, 0.5f, 0.5f)},
        {"orange", Color(1, 0.647f, 0)},
        {"purple", Color(0.5f, 0, 0.5f)},
        {"brown", Color(0.647f, 0.165f, 0.165f)},
        {"silver", Color(0.75f, 0.75f, 0.75f)},
        {"navy", Color(0, 0, 0.5f)},
        {"olive", Color(0.5f, 0.5f, 0)},
        {"teal", Color(0, 0.5f, 0.5f)},
        {"maroon", Color(0.5f, 0, 0)},
        {"lightblue", Color(0.678f, 0.847f, 0.902f)},
    };
    for (auto& [n, c] : names)
        if (v == n) {
            out = c;
            return true;
        }
    return false;
}

namespace {

enum class TagKind { None, Bold, Italic, Color, Size };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    Color color;
    float size = 0;
    size_t length = 0;  ///< characters of the tag, brackets included
};

// Reads a tag starting at text[i] == '<'; kind None when it is not one.
Tag ReadTag(const std::string& text, size_t i) {
    Tag t;
    size_t end = text.find('>', i);
    if (end == std::string::npos) return t;
    std::string body = text.substr(i + 1, end - i - 1);
    t.length = end - i + 1;
    if (!body.empty() && body[0] == '/') {
        t.closing = true;
        body = body.substr(1);
        if (body == "b")
            t.kind = TagKind::Bold;
        else if (body == "i")
            t.kind = TagKind::Italic;
        else if (body == "color")
            t.kind = TagKind::Color;
        else if (body == "size")
            t.kind = TagKind::Size;
        return t;
    }
    if (body == "b") {
        t.kind = TagKind::Bold;
    } else if (body == "i") {
        t.kind = TagKind::Italic;
    } else if (body.rfind("color=", 0) == 0) {
        std::string v = body.substr(6);
        // The length test keeps a lone quote from counting as both ends, which would make size() -
        // 2 wrap round.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        if (RichText::ParseColor(v, t.color)) t.kind = TagKind::Color;
    } else if (body.rfind("size=", 0) == 0) {
        std::string v = body.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a number above 0: "12px" stops early, and "0" or "-3" fails the
        // last test.
        if (ec == std::errc() && p == v.data() + v.size() && n > 0) {
            t.kind = TagKind::Size;
            t.size = static_cast<float>(n);
        }
    }
    return t;
}

struct Style {
    TagKind opened;
    Color color;
    float size;
    bool bold, italic;
};

}  // namespace

std::vector<TextRun> RichText::Parse(const std::string& text, Color baseColor, float baseSize, bool baseBold,
                                     bool baseItalic) {
    std::vector<TextRun> runs;
    // The bottom entry is the base style and is never popped.
    std::vector<Style> stack{{TagKind::None, baseColor, baseSize, baseBold, baseItalic}};
    std::string cur;
    // Must run before the stack changes, since it takes the style from the top. Equal neighbours
    // are joined: "a<b></b>c" gives the single run "ac".
    auto flush = [&] {
        if (cur.empty()) return;
        const Style& s = stack.back();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == s.color && last.size == s.size && last.bold == s.bold &&
                last.italic == s.italic) {
                last.text += cur;
                cur.clear();
                return;
            }
        }
        runs.push_back({cur, s.color, s.size, s.bold, s.italic});
        cur.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            Tag t = ReadTag(text, i);
            if (t.kind != TagKind::None) {
                if (!t.closing) {
                    flush();
                    Style s = stack.back();
                    s.opened = t.kind;
                    if (t.kind == TagKind::Bold) s.bold = true;
                    if (t.kind == TagKind::Italic) s.italic = true;
                    if (t.kind == TagKind::Color) s.color = t.color;
                    if (t.kind == TagKind::Size) s.size = t.size;
                    stack.push_back(s);
                    i += t.length;
                    continue;
                }
                // Only the innermost open tag can be closed: in "<b><i>x</b>" the end tag meets
                // Italic on top and is kept as text.
                if (stack.size() > 1 && stack.back().opened == t.kind) {
                    flush();
                    stack.pop_back();
                    i += t.length;
                    continue;
                }
            }
        }
        // A '<' that starts no tag is copied alone and the rest is scanned again: in "<x<b>" the
        // "<b>" still opens bold.
        cur += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::StripTags(const std::string& text) {
    std::string out;
    for (const auto& r : Parse(text, Color::white(), 1.0f))
        out += r.text;
    return out;
}

}  // namespace engine
