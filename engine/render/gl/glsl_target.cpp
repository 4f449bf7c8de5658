/*
 * Adapts one shader text to desktop GL and GLSL ES. StripUniformInitialisers walks the source line
 * by line, and a declaration loses its initialiser only once Components knows the type and
 * ReadValues has turned the whole value into floats.
 */
#include "engine/render/gl/glsl_target.h"

#include <cstdlib>
#include <regex>

namespace engine {

std::string GlslHeader(bool es) {
    if (!es) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
}

namespace {

// Zero means a type whose initialiser is not read, such as mat4 or bool.
int Components(const std::string& type) {
    if (type == "float" || type == "int") return 1;
    if (type.size() == 4 && type.compare(0, 3, "vec") == 0 && type[3] >= '2' && type[3] <= '4')
        return type[3] - '0';
    return 0;
}

// "1.0", "-30.0", "vec4(0.5, 0.5, 0.5, 1.0)" or "vec4(1.0)" into `n` floats.
bool ReadValues(const std::string& type, std::string text, int n, std::vector<float>& out) {
    // A scalar may stand bare, but a vector needs its constructor: "vec4(1.0)" is cut to "1.0".
    if (n > 1 || text.find('(') != std::string::npos) {
        const std::string open = type + "(";
        if (text.compare(0, open.size(), open) != 0 || text.back() != ')') return false;
        text = text.substr(open.size(), text.size() - open.size() - 1);
    }
    std::vector<float> v;
    size_t start = 0;
    // The <= lets an empty last item through to be rejected, as in "1.0,".
    while (start <= text.size()) {
        size_t cut = text.find(',', start);
        std::string item = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        char* end = nullptr;
        const float f = std::strtof(item.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // Leftover text fails the read, so an expression such as "2.0 * 3.0" is refused; a closing
        // f is accepted.
        if (end == item.c_str() || !end || (*end != '\0' && !(*end == 'f' && end[1] == '\0'))) return false;
        v.push_back(f);
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    if (v.size() == 1 && n > 1) {
        const float all = v[0];  // assign() from an element of the same vector is undefined
        v.assign(static_cast<size_t>(n), all);
    }
    if (static_cast<int>(v.size()) != n) return false;
    out = std::move(v);
    return true;
}

}  // namespace

std::string StripUniformInitialisers(const std::string& source, std::vector<UniformDefault>& defaults) {
    // Groups are the declaration, type, name and value. The match is anchored to the line start,
    // so a declaration commented out with // is left alone.
    static const std::regex decl(R"(^(\s*uniform\s+(\w+)\s+(\w+))\s*=\s*([^;]*?)\s*;)");
    std::string out;
    out.reserve(source.size());
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        std::string line = source.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::smatch m;
        if (std::regex_search(line, m, decl)) {
            UniformDefault d;
            d.type = m[2];
            d.name = m[3];
            const int n = Components(d.type);
            if (n > 0 && ReadValues(d.type, m[4], n, d.values)) {
                // The rest of the line is kept: "uniform float a = 1.0; // x" becomes "uniform
                // float a; // x".
                line = m[1].str() + ";" + m.suffix().str();
                defaults.push_back(std::move(d));
            }
        }
        out += line;
        if (end == std::string::npos) break;
        // Line breaks are copied one for one, so line numbers in compile errors still fit the
        // source.
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace engine
