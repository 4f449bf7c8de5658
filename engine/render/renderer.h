#pragma once
// Renderers: what a camera draws for an object. A renderer draws while it is
// enabled and its object is active; materials follow the per-renderer copy
// rule (reading `materials` makes this renderer's own copies; setting stores
// what is given; `sharedMaterials` never copies).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"

namespace engine {

struct DrawItem;

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    /// Materials as stored, without copying (null slots allowed).
    std::vector<Ref<Material>> sharedMaterials;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool receiveShadows = true;
    int shadowCastingMode = 1;

    [[nodiscard]] Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    void SetSharedMaterials(const std::vector<Material*>& ms);
    /// This renderer's own copies of its materials, made on first read (a
    /// copy is made once per slot; later reads return the same copy).
    std::vector<Material*> materials();
    Material* material();
    /// Stores the given materials as they are (no copies).
    void SetMaterials(const std::vector<Material*>& ms) { SetSharedMaterials(ms); }
    void SetMaterial(Material* m) { SetSharedMaterial(m); }

    /// World-space box around what this renderer draws.
    [[nodiscard]] virtual Bounds bounds() const;
    /// Seen by some camera in the last frame's render.
    [[nodiscard]] bool isVisible() const;
    [[nodiscard]] int sortingLayerID() const;

    /// Queue used when there is no material (sprites, text and effects draw as transparent).
    [[nodiscard]] virtual int DefaultQueue() const { return RenderQueue::Geometry; }
    /// Adds the draws of this renderer; false when it has nothing to draw.
    virtual bool BuildDraws(std::vector<DrawItem>& out) const;
    /// Advances time-driven state (particles, trails) once per rendered frame.
    /// This one does nothing and says so: the render world stops calling it
    /// for this renderer (an override must not call it).
    virtual void Simulate(float /*dt*/) { simulates_ = false; }
    /// True when the draws are placed in world space rather than by the transform (trails,
    /// world-space lines and particles): render interpolation leaves them as they are.
    [[nodiscard]] virtual bool drawsInWorldSpace() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

    // engine use
    void MarkVisible(long long frame) const { visibleFrame_ = frame; }
    /// False once the do-nothing Simulate has run: a renderer without time-driven state.
    [[nodiscard]] bool simulates() const { return simulates_; }

protected:
    [[nodiscard]] int QueueFor(const Material* m) const { return m ? m->renderQueue() : DefaultQueue(); }

private:
    std::vector<std::unique_ptr<Material>> instances_;
    mutable long long visibleFrame_ = -1;
    bool simulates_ = true;
};

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);
    Ref<Mesh> sharedMesh;
    /// This filter's own copy of the mesh, made on first read.
    Mesh* mesh();
    void SetMesh(Mesh* m) { sharedMesh = m; }
    static void Describe(TypeInfo& info);

private:
    std::unique_ptr<Mesh> instance_;
};

class MeshRenderer : public Renderer {
public:
    [[nodiscard]] Bounds bounds() const override;
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    static void Describe(TypeInfo& info);

private:
    // The object's filter, remembered between frames (never copied: a clone finds its own).
    struct FilterCache {
        FilterCache() = default;
        FilterCache(const FilterCache& /*other*/) {}
        FilterCache& operator=(const FilterCache& /*other*/) {
            filter = Ref<MeshFilter>();
            return *this;
        }
        Ref<MeshFilter> filter;
    };
    [[nodiscard]] Mesh* FilterMesh() const;
    mutable FilterCache cache_;
};

class SkinnedMeshRenderer : public Renderer {
public:
    Ref<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    Bounds localBounds;
    bool updateWhenOffscreen = false;
    [[nodiscard]] Bounds bounds() const override;
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    static void Describe(TypeInfo& info);
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] int DefaultQueue() const override { return RenderQueue::Transparent; }
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    static void Describe(TypeInfo& info);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// World-space text. It draws itself (it is its own renderer).
class TextMesh : public Renderer {
public:
    std::string text;
    Ref<Font> font;
    /// 0: the font's size.
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    /// World units per font pixel x 10 (a size-10 glyph is `characterSize` units high).
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::white();
    bool richText = true;

    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] int DefaultQueue() const override { return RenderQueue::Transparent; }
    /// One draw per glyph atlas page used (per material slot), with glyph quads in local units.
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    static void Describe(TypeInfo& info);
    /// Size of the text block in local units.
    [[nodiscard]] Vector2 LocalSize() const;
    /// The size drawn: `fontSize`, else the font's, else 13.
    [[nodiscard]] int EffectiveFontSize() const;
    /// Local units per font pixel (`characterSize` / 10).
    [[nodiscard]] float UnitsPerPixel() const { return characterSize * 0.1f; }
    /// The glyph layout (font pixels, block from (0, 0) to its size), cached until a field changes.
    [[nodiscard]] const TextLayout& layout() const;
    /// Glyph quads of one part (every part when < 0) in local units, placed by `anchor`.
    void BuildGeometry(Geometry& out, int part) const;

private:
    struct LayoutCache {
        TextSettings key;
        int alignment = -1;
        uint64_t generation = 0;
        bool valid = false;
        TextLayout layout;
        // Geometry of each part as last built, and what it was built with.
        std::vector<Geometry> parts;
        bool geometryValid = false;
        Color color;
        float unitsPerPixel = 0;
        int anchor = -1;
    };
    mutable LayoutCache cache_;
};

/// A polyline with a width that runs from `startWidth` to `endWidth`.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    [[nodiscard]] int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int index, Vector3 p);
    [[nodiscard]] Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }
    /// Width at a fraction of the line's length (0 start, 1 end).
    [[nodiscard]] float WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t); }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] int DefaultQueue() const override { return RenderQueue::Transparent; }
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    [[nodiscard]] bool drawsInWorldSpace() const override { return useWorldSpace; }
    static void Describe(TypeInfo& info);
};

/// A trail of the positions an object passed in the last `time` seconds.
class TrailRenderer : public Renderer {
public:
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    bool emitting = true;
    bool autodestruct = false;

    [[nodiscard]] int positionCount() const { return static_cast<int>(points_.size()); }
    [[nodiscard]] Vector3 GetPosition(int index) const;
    void Clear() { points_.clear(); }
    [[nodiscard]] bool drawsInWorldSpace() const override { return true; }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] int DefaultQueue() const override { return RenderQueue::Transparent; }
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    void Simulate(float dt) override;
    static void Describe(TypeInfo& info);

private:
    struct Point {
        Vector3 position;
        float age;
    };
    std::vector<Point> points_;
};

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    int cullingMask = -1;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);
};

}  // namespace engine
