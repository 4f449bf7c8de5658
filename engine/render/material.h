#pragma once
// Shaders and materials. A shader is known by name; its metadata (property
// names and defaults, passes, render queue, whether this device runs it)
// comes from resources/shaders/<name>.json or from the built-in table. A
// material is a shader plus named float, colour, vector and texture values.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"

namespace engine {

class Texture;

enum class ShaderPropertyType { Float, Color, Vector, Texture };

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int GeometryLast = 2500;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader : public Asset {
public:
    struct Property {
        std::string name;
        ShaderPropertyType type = ShaderPropertyType::Float;
        float defaultFloat = 0.0f;
        Vector4 defaultVector;  ///< colours and vectors
    };

    std::vector<Property> properties;
    int passCount = 1;
    int renderQueue = RenderQueue::Geometry;
    bool supported = true;

    [[nodiscard]] bool isSupported() const { return supported; }
    [[nodiscard]] const Property* FindProperty(const std::string& propertyName) const;

    /// The shader of that name: loaded ones first, then the built-in table
    /// ("Standard", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
    /// "Sprites/Default", "UI/Default", "GUI/Text Shader", "Particles/Standard Unlit",
    /// "Custom/RimLight", "Hidden/BlitCopy"). Null, with a log line, when unknown.
    static Shader* Find(const std::string& shaderName);
    /// Makes a shader findable by its name (loaded shader files and tests). Replaces one of the same name.
    static Shader* Register(std::unique_ptr<Shader> shader);
    /// Parses shader metadata JSON ({"kind": "shader", "name", "properties", "passes", "queue",
    /// "supported"}).
    static std::unique_ptr<Shader> FromJson(const std::string& text, std::string& error);
};

class Material : public Asset {
public:
    Material() = default;
    explicit Material(Shader* shader);
    /// A copy with the same shader and values (a new, independent object).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    [[nodiscard]] Shader* shader() const { return shader_.get(); }
    void SetShader(Shader* s) { shader_ = s; }
    /// The material's queue when set (>= 0), else its shader's.
    [[nodiscard]] int renderQueue() const;
    void SetRenderQueue(int q) { renderQueue_ = q; }
    [[nodiscard]] int passCount() const;

    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    void SetInt(const std::string& prop, int v) { floats_[prop] = static_cast<float>(v); }
    void SetColor(const std::string& prop, Color c) { vectors_[prop] = {c.r, c.g, c.b, c.a}; }
    void SetVector(const std::string& prop, Vector4 v) { vectors_[prop] = v; }
    void SetTexture(const std::string& prop, Texture* t);
    /// The value set, else the shader's default, else 0 / black / zero / null.
    [[nodiscard]] float GetFloat(const std::string& prop) const;
    [[nodiscard]] int GetInt(const std::string& prop) const { return static_cast<int>(GetFloat(prop)); }
    [[nodiscard]] Color GetColor(const std::string& prop) const;
    [[nodiscard]] Vector4 GetVector(const std::string& prop) const;
    [[nodiscard]] Texture* GetTexture(const std::string& prop) const;
    /// True when the shader declares the property or a value was set on this material.
    [[nodiscard]] bool HasProperty(const std::string& prop) const;

    /// "_Color".
    [[nodiscard]] Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    /// "_MainTex".
    [[nodiscard]] Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }
    void CopyPropertiesFromMaterial(const Material& other);

    /// Editor-era flags kept so code that sets them compiles (no effect at run time).
    int hideFlags = 0;

    /// Parses a material resource ({"kind": "material", "shader", "floats",
    /// "colors", "vectors", "textures", "renderQueue"}); `loadTexture` resolves texture paths.
    static std::unique_ptr<Material> FromJson(const std::string& text,
                                              const std::function<Texture*(const std::string&)>& loadTexture,
                                              std::string& error);

    [[nodiscard]] const std::map<std::string, float>& floats() const { return floats_; }
    [[nodiscard]] const std::map<std::string, Vector4>& vectors() const { return vectors_; }

private:
    Ref<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Ref<Texture>> textures_;
};

namespace HideFlags {
constexpr int None = 0;
constexpr int HideInHierarchy = 1;
constexpr int DontSaveInEditor = 4;
constexpr int DontSave = 52;
}  // namespace HideFlags

}  // namespace engine
