/*
 * Resolves shaders by name and holds the property values that materials lay over them.
 * Shader::Find looks in the resource files, then in a table of registered shaders, and last
 * creates a built-in one, which joins the table. A Material keeps a raw pointer to its shader and
 * stores only what was set on it; its getters fall back to the shader's declared defaults, except
 * for textures. Both FromJson functions build the whole object first and return null with a
 * message in `error` at the first bad entry, so no half-read asset gets out.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

// ------------------------------------------------------------------ shader

const Shader::Property* Shader::FindProperty(const std::string& propertyName) const {
    // The first match wins. The pointer leads into the `properties` vector, so adding properties
    // can invalidate it.
    for (const auto& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

namespace {

struct ShaderTable {
    std::unordered_map<std::string, std::unique_ptr<Shader>> byName;  ///< built-in and registered
};

// A function-local static is built on first use, so a lookup during static initialisation works
// too. The table owns its shaders; callers get raw pointers.
ShaderTable& Table() {
    static ShaderTable t;
    return t;
}

using P = Shader::Property;
using SPT = ShaderPropertyType;

std::unique_ptr<Shader> Builtin(const std::string& name, std::vector<P> props, int queue, int passes = 1) {
    auto s = std::make_unique<Shader>();
    s->name = name;
    s->properties = std::move(props);
    s->renderQueue = queue;
    s->passCount = passes;
    return s;
}

// The shaders the engine itself draws with, available with no resource files.
std::unique_ptr<Shader> MakeBuiltin(const std::string& name) {
    // The fields are name, type, float default and vector default, in that order; the 0 here only
    // fills the float's place.
    const P color{"_Color", SPT::Color, 0, {1, 1, 1, 1}};
    const P mainTex{"_MainTex", SPT::Texture, 0, {}};
    if (name == "Standard")
        return Builtin(
            name, {color, mainTex, {"_Glossiness", SPT::Float, 0.5f, {}}, {"_Metallic", SPT::Float, 0, {}}},
            RenderQueue::Geometry);
    if (name == "Unlit/Color") return Builtin(name, {color}, RenderQueue::Geometry);
    if (name == "Unlit/Texture") return Builtin(name, {mainTex}, RenderQueue::Geometry);
    if (name == "Unlit/Transparent") return Builtin(name, {color, mainTex}, RenderQueue::Transparent);
    if (name == "Sprites/Default") return Builtin(name, {color, mainTex}, RenderQueue::Transparent);
    if (name == "UI/Default") return Builtin(name, {color, mainTex}, RenderQueue::Transparent);
    if (name == "GUI/Text Shader") return Builtin(name, {color, mainTex}, RenderQueue::Transparent);
    if (name == "Particles/Standard Unlit") return Builtin(name, {color, mainTex}, RenderQueue::Transparent);
    if (name == "Custom/RimLight")
        return Builtin(name,
                       {color,
                        mainTex,
                        {"_RimColor", SPT::Color, 0, {1, 1, 1, 1}},
                        {"_RimMin", SPT::Float, 0.5f, {}},
                        {"_RimMax", SPT::Float, 1.0f, {}}},
                       RenderQueue::Geometry);
    if (name == "Hidden/BlitCopy") return Builtin(name, {mainTex}, RenderQueue::Overlay);
    // Null sends Shader::Find on to its warning.
    return nullptr;
}

// Reads "#RRGGBB", "#RRGGBBAA" or an array of two to four numbers. `out` is written only on
// success, so a caller's default survives a failed read.
bool ReadVec4(const nlohmann::json& v, Vector4& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Seven characters give three channels and leave alpha at 1; nine give four. "#FF8000"
        // becomes about (1, 0.502, 0, 1).
        const size_t n = (s.size() - 1) / 2;
        for (size_t i = 0; i < n; ++i) {
            unsigned value = 0;
            const char* first = s.data() + 1 + i * 2;
            auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
            // Both characters must be hex digits: for "1G" the parse succeeds after one digit, and
            // only the pointer check rejects it.
            if (ec != std::errc() || ptr != first + 2) return false;
            c[i] = static_cast<float>(value) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 4) return false;
    // Three numbers get a fourth of 1, as for an opaque colour, while two leave the rest at 0: [1,
    // 2, 3] gives (1, 2, 3, 1) and [1, 2] gives (1, 2, 0, 0).
    float c[4] = {0, 0, 0, v.size() == 3 ? 1.0f : 0.0f};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Takes an integer as it is, or one of the five names with exact case. Offsets such as
// "Geometry+1" are refused, and `out` keeps its value on failure.
bool ReadQueue(const nlohmann::json& q, int& out) {
    if (q.is_number_integer()) {
        out = q.get<int>();
        return true;
    }
    if (!q.is_string()) return false;
    static const std::pair<const char*, int> names[] = {{"Background", RenderQueue::Background},
                                                        {"Geometry", RenderQueue::Geometry},
                                                        {"AlphaTest", RenderQueue::AlphaTest},
                                                        {"Transparent", RenderQueue::Transparent},
                                                        {"Overlay", RenderQueue::Overlay}};
    for (auto& [n, v] : names)
        if (q.get<std::string>() == n) {
            out = v;
            return true;
        }
    return false;
}

}  // namespace

// Registering a name again destroys the shader stored under it, so no Material may still point to
// the old one.
Shader* Shader::Register(std::unique_ptr<Shader> shader) {
    if (!shader) return nullptr;
    Shader* raw = shader.get();
    // std::move is only a cast here; the pointer leaves `shader` in the assignment itself, after
    // the name has been read as the key.
    Table().byName[shader->name] = std::move(shader);
    return raw;
}

Shader* Shader::Find(const std::string& shaderName) {
    // A shader file in the resources wins over the built-in table.
    if (!Resources::Root().empty())
        if (auto norm = Resources::Normalize("shaders/" + shaderName);
            norm && !Resources::FindFile(*norm).empty())
            if (Shader* s = Resources::Load<Shader>(*norm)) return s;
    // Also reached when a shader file exists but does not load. Registered shaders come before
    // built-in ones, so registering a built-in's name replaces it for later lookups.
    auto& t = Table();
    auto it = t.byName.find(shaderName);
    if (it != t.byName.end()) return it->second.get();
    // Built-in shaders are made on first request and then stay in the table, so later lookups that
    // reach it return the same pointer.
    if (auto b = MakeBuiltin(shaderName)) return Register(std::move(b));
    log::Warn("Shader.Find: no shader named \"{}\"", shaderName);
    return nullptr;
}

std::unique_ptr<Shader> Shader::FromJson(const std::string& text, std::string& error) {
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches together with non-object documents.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "shader: not a JSON object";
        return nullptr;
    }
    auto s = std::make_unique<Shader>();
    if (!doc.contains("name") || !doc["name"].is_string()) {
        error = "shader: missing \"name\"";
        return nullptr;
    }
    s->name = doc["name"].get<std::string>();
    // Passes, queue, supported and properties are optional; a missing key leaves the Shader's
    // initial value.
    if (doc.contains("passes")) {
        if (!doc["passes"].is_number_integer() || doc["passes"].get<int>() < 1) {
            error = "shader: \"passes\" must be a positive integer";
            return nullptr;
        }
        s->passCount = doc["passes"].get<int>();
    }
    if (doc.contains("queue") && !ReadQueue(doc["queue"], s->renderQueue)) {
        error = "shader: bad \"queue\"";
        return nullptr;
    }
    if (doc.contains("supported")) {
        if (!doc["supported"].is_boolean()) {
            error = "shader: \"supported\" must be a boolean";
            return nullptr;
        }
        s->supported = doc["supported"].get<bool>();
    }
    if (doc.contains("properties")) {
        const auto& props = doc["properties"];
        if (!props.is_object()) {
            error = "shader: \"properties\" must be an object";
            return nullptr;
        }
        // nlohmann::json keeps object keys sorted, so properties end up in alphabetical order and
        // not in the order of the file.
        for (auto it = props.begin(); it != props.end(); ++it) {
            Property p;
            p.name = it.key();
            const auto& v = it.value();
            // An entry that is no object, or has no string type, yields an empty type and so ends
            // in the error branch below.
            std::string type = v.is_object() && v.contains("type") && v["type"].is_string()
                                   ? v["type"].get<std::string>()
                                   : std::string();
            if (type == "float" || type == "range" || type == "int") {
                p.type = ShaderPropertyType::Float;
                // A default that is not a number is passed over without an error, unlike a bad
                // colour or vector default, which fails the whole shader.
                if (v.contains("default") && v["default"].is_number())
                    p.defaultFloat = v["default"].get<float>();
            } else if (type == "color" || type == "vector") {
                p.type = type == "color" ? ShaderPropertyType::Color : ShaderPropertyType::Vector;
                // A colour starts out white, and stays so if the file gives no default.
                p.defaultVector = type == "color" ? Vector4(1, 1, 1, 1) : Vector4();
                if (v.contains("default") && !ReadVec4(v["default"], p.defaultVector)) {
                    error = "shader: property " + p.name + ": bad default";
                    return nullptr;
                }
            } else if (type == "texture") {
                // A "default" on a texture property is not read.
                p.type = ShaderPropertyType::Texture;
            } else {
                error = "shader: property " + p.name +
                        ": type must be float, range, int, color, vector or texture";
                return nullptr;
            }
            s->properties.push_back(std::move(p));
        }
    }
    return s;
}

// ------------------------------------------------------------------ material

Material::Material(Shader* shader) : shader_(shader) {
    // A null shader is allowed: the material then reports one pass and the Geometry queue, and its
    // getters have only its own values to go by.
    if (shader) name = shader->name;
}

// The members are listed by hand, so a new one has to be added here or copies will lose it. Both
// materials point to the same shader afterwards.
Material::Material(const Material& other)
    : Asset(other),
      hideFlags(other.hideFlags),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      textures_(other.textures_) {
    resourcePath.clear();  // a copy is a run-time asset
}

int Material::renderQueue() const {
    // A negative value means that the material has no queue of its own and follows its shader.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue : RenderQueue::Geometry;
}

int Material::passCount() const {
    return shader_ ? shader_->passCount : 1;
}

void Material::SetTexture(const std::string& prop, Texture* t) {
    // Setting null still creates an entry, so HasProperty answers true for that name afterwards.
    textures_[prop] = Ref<Texture>(t);
}

// The material's own value comes first, then the shader's default, then 0. The type of the
// property is not checked: asking for "_Color" on a built-in shader finds the property and returns
// its float default, 0.
float Material::GetFloat(const std::string& prop) const {
    if (auto it = floats_.find(prop); it != floats_.end()) return it->second;
    if (shader_)
        if (const auto* p = shader_->FindProperty(prop)) return p->defaultFloat;
    return 0.0f;
}

Vector4 Material::GetVector(const std::string& prop) const {
    if (auto it = vectors_.find(prop); it != vectors_.end()) return it->second;
    if (shader_)
        if (const auto* p = shader_->FindProperty(prop)) return p->defaultVector;
    return {};
}

Color Material::GetColor(const std::string& prop) const {
    // Colours share the map with vectors, with x, y, z, w holding r, g, b, a.
    if (auto it = vectors_.find(prop); it != vectors_.end())
        return {it->second.x, it->second.y, it->second.z, it->second.w};
    if (shader_)
        if (const auto* p = shader_->FindProperty(prop))
            return {p->defaultVector.x, p->defaultVector.y, p->defaultVector.z, p->defaultVector.w};
    // A name that neither the material nor its shader knows gives transparent black.
    return Color(0, 0, 0, 0);
}

Texture* Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    // There is no fallback to the shader here: a texture that was not set reads as null, even if
    // the shader declares the property.
    return it == textures_.end() ? nullptr : it->second.get();
}

// True for names the shader merely declares, too. GlState::ApplyMaterial relies on this: a
// declared property's default then replaces the uniform's own default.
bool Material::HasProperty(const std::string& prop) const {
    if (floats_.count(prop) || vectors_.count(prop) || textures_.count(prop)) return true;
    return shader_ && shader_->FindProperty(prop) != nullptr;
}

// Replaces the three maps as a whole, so values missing from `other` disappear here. Shader,
// render queue and name stay.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    floats_ = other.floats_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
}

std::unique_ptr<Material> Material::FromJson(const std::string& text,
                                             const std::function<Texture*(const std::string&)>& loadTexture,
                                             std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "material: not a JSON object";
        return nullptr;
    }
    if (!doc.contains("shader") || !doc["shader"].is_string()) {
        error = "material: missing \"shader\" (a shader name)";
        return nullptr;
    }
    // The shader has to be found first because the Material is constructed from it; an unknown
    // name fails the whole file.
    Shader* shader = Shader::Find(doc["shader"].get<std::string>());
    if (!shader) {
        error = "material: unknown shader \"" + doc["shader"].get<std::string>() + "\"";
        return nullptr;
    }
    auto m = std::make_unique<Material>(shader);
    if (doc.contains("renderQueue")) {
        int q = -1;
        if (!ReadQueue(doc["renderQueue"], q)) {
            error = "material: bad \"renderQueue\"";
            return nullptr;
        }
        m->SetRenderQueue(q);
    }
    // Runs `each` over the entries of one optional section. A missing section counts as success;
    // the first entry refused ends the walk, with `error` already filled in by the callback.
    auto section = [&](const char* key, auto&& each) -> bool {
        // Checked before indexing, because operator[] on a non-const json object would insert a
        // missing key.
        if (!doc.contains(key)) return true;
        const auto& obj = doc[key];
        if (!obj.is_object()) {
            error = std::string("material: \"") + key + "\" must be an object";
            return false;
        }
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!each(it.key(), it.value())) return false;
        return true;
    };
    // The && chain runs the sections in order and stops at the first failure, so `error` describes
    // that one.
    bool ok = section("floats",
                      [&](const std::string& k, const nlohmann::json& v) {
                          if (!v.is_number()) {
                              error = "material: floats/" + k + ": expected a number";
                              return false;
                          }
                          m->SetFloat(k, v.get<float>());
                          return true;
                      }) &&
              section("colors",
                      [&](const std::string& k, const nlohmann::json& v) {
                          Vector4 c;
                          if (!ReadVec4(v, c)) {
                              error = "material: colors/" + k + ": expected [r,g,b(,a)] or \"#RRGGBB(AA)\"";
                              return false;
                          }
                          // Colours and vectors are stored through the same call, so a name
                          // present in both sections ends up with the value from "vectors", which
                          // runs later.
                          m->SetVector(k, c);
                          return true;
                      }) &&
              section("vectors",
                      [&](const std::string& k, const nlohmann::json& v) {
                          Vector4 c;
                          // The shared reader accepts the hex form here as well: "#00FF00" gives
                          // (0, 1, 0, 1).
                          if (!ReadVec4(v, c)) {
                              error = "material: vectors/" + k + ": expected 2 to 4 numbers";
                              return false;
                          }
                          m->SetVector(k, c);
                          return true;
                      }) &&
              section("textures", [&](const std::string& k, const nlohmann::json& v) {
                  if (!v.is_string()) {
                      error = "material: textures/" + k + ": expected a resource path";
                      return false;
                  }
                  // Without a loader each texture entry fails, so a material that lists textures
                  // needs one.
                  Texture* t = loadTexture ? loadTexture(v.get<std::string>()) : nullptr;
                  if (!t) {
                      error = "material: textures/" + k + ": no texture at \"" + v.get<std::string>() + "\"";
                      return false;
                  }
                  m->SetTexture(k, t);
                  return true;
              });
    // The unfinished material is freed here by its unique_ptr.
    if (!ok) return nullptr;
    return m;
}

}  // namespace engine
