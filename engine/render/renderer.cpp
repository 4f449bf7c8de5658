/*
 * Turns scene components into draw items. A component registers with the current RenderWorld in
 * OnEnable and leaves it in OnDisable. The base BuildDraws appends one item per material slot, and
 * the subclasses call it and then patch the items it just added with a mesh, or with vertices
 * written to the world's per-frame geometry. Material and mesh copies made on request are owned by
 * the component that made them, and cloning duplicates them. TextMesh and TrailRenderer also keep
 * state between frames, a layout cache and a list of aged points. The Describe functions bind
 * field names to members.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/rich_text.h"

namespace engine {

// ------------------------------------------------------------------ Renderer

namespace {

// Storage for this frame's vertices (null outside a render world).
Geometry* FrameStorage() {
    RenderWorld* w = RenderWorld::Current();
    return w ? &w->FrameGeometry() : nullptr;
}

// Where the camera being rendered looks from (world): strips and billboards face it.
Vector3 ViewerPosition(Vector3 fallbackTarget) {
    if (Camera* c = Camera::current())
        if (const Transform* t = c->transform()) return t->position();
    // With no camera or no transform on it, the eye is put 10 units down the z axis from the
    // target, so a strip still has a direction to face.
    return fallbackTarget - Vector3(0, 0, 10);
}

// A strip of quads along world points, turned to face the viewer, its width and
// colour running from the first point's to the last's.
void AddFacingStrip(Geometry& g, const std::vector<Vector3>& points, float startWidth, float endWidth,
                    Color startColor, Color endColor) {
    const size_t n = points.size();
    // A single point has no direction, so g is left untouched.
    if (n < 2) return;
    // The full length comes first, because t is a fraction of distance and not of point count:
    // points at 0, 1 and 4 along a line get t = 0, 0.25 and 1.
    float total = 0.0f;
    for (size_t i = 1; i < n; ++i)
        total += Vector3::Distance(points[i - 1], points[i]);
    const Vector3 eye = ViewerPosition(points[0]);
    float run = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) run += Vector3::Distance(points[i - 1], points[i]);
        // When the points all coincide the length is 0, and t stays 0 instead of dividing by it.
        const float t = total > 0.0f ? run / total : 0.0f;
        // Inner points use the direction from their previous to their next neighbour, which
        // smooths the corner. The clamped indices make the first and last point use their one
        // adjoining segment.
        Vector3 along = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        // Perpendicular to both the line and the view direction, which is what turns the flat side
        // of the strip to the eye.
        Vector3 side = Vector3::Cross(along, eye - points[i]);
        // A line running straight at the eye gives a cross product near zero, which has no usable
        // direction, so world up stands in for the view direction.
        if (side.sqrMagnitude() < 1e-12f) side = Vector3::Cross(along, Vector3::up());
        // Half the width goes to each side of the point.
        side = side.normalized() * (Mathf::Lerp(startWidth, endWidth, t) * 0.5f);
        const Color c = Color::Lerp(startColor, endColor, t);
        g.vertices.push_back(points[i] - side);
        g.vertices.push_back(points[i] + side);
        g.uv.emplace_back(t, 0.0f);
        g.uv.emplace_back(t, 1.0f);
        g.colors.push_back(c);
        g.colors.push_back(c);
        if (i == 0) continue;
        // Each point adds two vertices, so this point's pair starts at 2 * i and the previous pair
        // at b - 2. Counting starts from 0, so g must be empty on entry.
        const int b = static_cast<int>(2 * i);
        // Two triangles join the pairs: for i = 1 they are 0, 1, 2 and 1, 3, 2.
        g.indices.insert(g.indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
    }
}

}  // namespace

// instances_ and visibleFrame_ are left out of the list on purpose of ownership: the clone starts
// with no copies of its own and as never seen.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      sortingLayerName(other.sortingLayerName),
      sortingOrder(other.sortingOrder),
      receiveShadows(other.receiveShadows),
      shadowCastingMode(other.shadowCastingMode),
      simulates_(other.simulates_) {
    // Copies the source made for itself would die with it: the clone gets its own.
    for (auto& slot : sharedMaterials) {
        Material* m = slot.get();
        if (!m) continue;
        // Ownership is decided by address. Materials the source only refers to are not found here
        // and stay shared between source and clone.
        bool owned = std::any_of(other.instances_.begin(), other.instances_.end(),
                                 [&](const std::unique_ptr<Material>& p) { return p.get() == m; });
        if (!owned) continue;
        auto copy = std::make_unique<Material>(*m);
        // The name is carried over unchanged, so a clone of a clone does not collect further
        // suffixes.
        copy->name = m->name;
        // The slot must point at the new copy before the pointer is moved away. Moving the
        // unique_ptr leaves the material's address as it is.
        slot = copy.get();
        instances_.push_back(std::move(copy));
    }
}

// Destroying instances_ frees the copies, so pointers obtained from materials() must not outlive
// the renderer.
Renderer::~Renderer() = default;

// Null means either that there are no slots or that the first slot is empty.
Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

// Replaces slot 0 only and creates it if there is none. A copy displaced from the slot stays in
// instances_ until the renderer is destroyed, and still counts as owned if it is set again.
void Renderer::SetSharedMaterial(Material* m) {
    if (sharedMaterials.empty()) {
        sharedMaterials.emplace_back(m);
    } else {
        sharedMaterials[0] = m;
    }
}

// The slot count becomes the size of ms. Null entries are kept as empty slots.
void Renderer::SetSharedMaterials(const std::vector<Material*>& ms) {
    sharedMaterials.clear();
    for (Material* m : ms)
        sharedMaterials.emplace_back(m);
}

// Replaces each slot that is not yet one of this renderer's copies with a new copy. Slots {A, A,
// null} become two separate copies of A and a null; a second call finds both in instances_ and
// returns them again.
std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (auto& slot : sharedMaterials) {
        Material* m = slot.get();
        if (!m) {
            // Keeps the result's indices in step with the slots.
            out.push_back(nullptr);
            continue;
        }
        bool owned = std::any_of(instances_.begin(), instances_.end(),
                                 [&](const std::unique_ptr<Material>& p) { return p.get() == m; });
        if (!owned) {
            auto copy = std::make_unique<Material>(*m);
            copy->name = m->name + " (Instance)";
            m = copy.get();
            // From here on draws use the copy, so changes made through the returned pointer do not
            // reach the shared original.
            slot = m;
            instances_.push_back(std::move(copy));
        }
        out.push_back(m);
    }
    return out;
}

Material* Renderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    // This goes through materials(), so reading the first material makes copies for the other
    // slots too.
    return materials()[0];
}

// A box of zero size at the object's position, or at the origin without a transform. Subclasses
// fall back to it when they have nothing to measure.
Bounds Renderer::bounds() const {
    const Transform* t = transform();
    return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

bool Renderer::isVisible() const {
    auto* w = RenderWorld::Current();
    // The -1 set at construction means never marked; the first test keeps it from matching a frame
    // number. A mark counts only while the world's frame number is still the one passed to
    // MarkVisible.
    return w && visibleFrame_ >= 0 && visibleFrame_ == w->frameNumber();
}

int Renderer::sortingLayerID() const {
    auto* w = RenderWorld::Current();
    // Looked up by name on each call, so a change of sortingLayerName takes effect at once.
    return w ? w->SortingLayerOrder(sortingLayerName) : 0;
}

void Renderer::OnEnable() {
    // The world is handed this pointer itself, so each registration has to be matched by
    // OnDisable. Without a current world nothing is registered.
    if (auto* w = RenderWorld::Current()) w->AddRenderer(this);
}

void Renderer::OnDisable() {
    if (auto* w = RenderWorld::Current()) w->RemoveRenderer(this);
}

// Appends to out without clearing it, since it may hold other renderers' items. Subclasses rely on
// this: they note out.size() first and then patch only the items from there on.
bool Renderer::BuildDraws(std::vector<DrawItem>& out) const {
    const Transform* t = transform();
    // With no materials there is still one item, with a null material and the queue from
    // DefaultQueue, which is virtual and so gives the subclass's own queue.
    size_t slots = std::max<size_t>(1, sharedMaterials.size());
    for (size_t i = 0; i < slots; ++i) {
        DrawItem d;
        // The method is const but the item refers to a mutable Object, hence the cast.
        d.source = Ref<Object>(const_cast<Renderer*>(this));
        d.material = i < sharedMaterials.size() ? sharedMaterials[i].get() : nullptr;
        d.queue = QueueFor(d.material);
        d.localToWorld = t ? t->localToWorldMatrix() : Matrix4x4::identity();
        out.push_back(d);
    }
    return true;
}

// Lights register the same way as renderers but produce no draw items; they are listed in the
// world separately.
void Light::OnEnable() {
    if (auto* w = RenderWorld::Current()) w->AddLight(this);
}

void Light::OnDisable() {
    if (auto* w = RenderWorld::Current()) w->RemoveLight(this);
}

// ------------------------------------------------------------------ MeshFilter

MeshFilter::MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {
    // Only a mesh the source made for itself is duplicated. If the source has since been given
    // another mesh, the clone shares that one and starts without a copy.
    if (other.instance_ && sharedMesh.get() == other.instance_.get()) {
        instance_ = std::make_unique<Mesh>(*other.instance_);
        sharedMesh = instance_.get();
    }
}

Mesh* MeshFilter::mesh() {
    Mesh* m = sharedMesh.get();
    if (!m) return nullptr;
    // Already this filter's own copy, so repeated reads return the same mesh.
    if (instance_ && m == instance_.get()) return m;
    // Reached on the first read, or after SetMesh stored a different mesh. In the second case the
    // assignment frees the earlier copy, and pointers to it end here; m is not that copy, as the
    // line above has ruled it out.
    instance_ = std::make_unique<Mesh>(*m);
    instance_->name = m->name + " Instance";
    instance_->resourcePath.clear();
    sharedMesh = instance_.get();
    return instance_.get();
}

// ------------------------------------------------------------------ MeshRenderer

Mesh* MeshRenderer::FilterMesh() const {
    // The filter is cached, not its mesh, so a changed sharedMesh is picked up on the next call.
    // While no filter is found, the lookup is repeated each time.
    MeshFilter* f = cache_.filter.get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        cache_.filter = f;
    }
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = FilterMesh();
    const Transform* t = transform();
    if (!m || !t) return Renderer::bounds();
    return m->bounds.Transformed(t->localToWorldMatrix());
}

bool MeshRenderer::BuildDraws(std::vector<DrawItem>& out) const {
    Mesh* m = FilterMesh();
    // Leaves before the base adds anything, so out is unchanged when false is returned.
    if (!m) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    for (size_t i = first; i < out.size(); ++i)
        out[i].mesh = m;
    return true;
}

Bounds SkinnedMeshRenderer::bounds() const {
    // The box follows the root bone if one is set, otherwise the renderer's own transform.
    const Transform* t = rootBone ? rootBone.get() : transform();
    if (!t) return Renderer::bounds();
    // Explicit bounds win as soon as one extent is non-zero; all-zero extents count as unset and
    // the mesh's own box is used.
    if (localBounds.extents.sqrMagnitude() > 0.0f) return localBounds.Transformed(t->localToWorldMatrix());
    if (Mesh* m = sharedMesh.get()) return m->bounds.Transformed(t->localToWorldMatrix());
    return Renderer::bounds();
}

bool SkinnedMeshRenderer::BuildDraws(std::vector<DrawItem>& out) const {
    Mesh* m = sharedMesh.get();
    if (!m) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    for (size_t i = first; i < out.size(); ++i)
        out[i].mesh = m;
    return true;
}

// ------------------------------------------------------------------ SpriteRenderer

Bounds SpriteRenderer::bounds() const {
    Sprite* s = sprite.get();
    const Transform* t = transform();
    if (!s || !t) return Renderer::bounds();
    Bounds b = s->bounds();
    // Mirroring about the pivot moves only the centre, for example from 0.5 to -0.5; the size
    // stays the same.
    if (flipX) b.center.x = -b.center.x;
    if (flipY) b.center.y = -b.center.y;
    return b.Transformed(t->localToWorldMatrix());
}

bool SpriteRenderer::BuildDraws(std::vector<DrawItem>& out) const {
    Sprite* s = sprite.get();
    if (!s) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    Matrix4x4 flip = Matrix4x4::Scale({flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f});
    // The quad in the sprite's local units: its rect around the pivot (or the drawn size).
    Geometry* g = FrameStorage();
    // Without a render world the items are still added, with null geometry.
    if (g) {
        Bounds b = s->bounds();
        Vector2 mn(b.min().x, b.min().y), mx(b.max().x, b.max().y);
        if (drawMode != SpriteDrawMode::Simple) {
            // The pivot is a fraction of the size here: pivot (0.5, 0) with size (4, 2) gives a
            // quad from (-2, 0) to (2, 2).
            Vector2 pn = s->pivotNormalized();
            mn = Vector2(-pn.x * size.x, -pn.y * size.y);
            mx = mn + size;
        }
        Vector4 uv = s->uvRect();
        // White vertices, because the sprite's colour travels in the draw item below.
        g->AddQuad(mn, mx, {uv.x, uv.y}, {uv.z, uv.w}, Color::white());
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].geometry = g;
        out[i].texture = s->texture();
        out[i].color = color;
        // The flip is on the right so that it acts on the local vertices before they are placed,
        // mirroring about the pivot. On the left it would mirror the sprite's place in the world
        // as well.
        out[i].localToWorld = out[i].localToWorld * flip;
    }
    return true;
}

// ------------------------------------------------------------------ TextMesh

int TextMesh::EffectiveFontSize() const {
    // A negative fontSize counts as unset, just like 0.
    return fontSize > 0 ? fontSize : (font ? font->fontSize : 13);
}

// Rebuilds the layout only when a field it depends on, or the font cache's generation, has changed
// since the last build. The returned reference is to the cache, so its contents are replaced by
// the next rebuild.
const TextLayout& TextMesh::layout() const {
    const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    const int a = static_cast<int>(alignment);
    const TextSettings& k = cache_.key;
    // Field by field: an unchanged text (the common case, several times a frame) copies nothing.
    const bool same = cache_.valid && cache_.generation == FontCache::generation() && cache_.alignment == a &&
                      k.font == font.get() && k.fontSize == EffectiveFontSize() && k.bold == bold &&
                      k.italic == italic && k.richText == richText && k.lineSpacing == lineSpacing &&
                      k.tabSize == tabSize && k.text == text;
    if (!same) {
        TextSettings key;
        key.text = text;
        key.font = font.get();
        key.fontSize = EffectiveFontSize();
        key.bold = bold;
        key.italic = italic;
        key.richText = richText;
        key.lineSpacing = lineSpacing;
        key.tabSize = tabSize;
        // Not part of the comparison above, since it has the same value in each key built here.
        key.boxFromText = true;
        // Build has to read the key before the next line moves it into the cache.
        cache_.layout = TextLayout::Build(key, a, 0);
        cache_.key = std::move(key);
        cache_.alignment = a;
        cache_.valid = true;
        // The cached quads belong to the old layout; BuildDraws sees this flag and makes them
        // again.
        cache_.geometryValid = false;
        // Read after Build, so that if building itself advances the generation, the fresh layout
        // is not taken for stale on the next call.
        cache_.generation = FontCache::generation();
    }
    return cache_.layout;
}

Vector2 TextMesh::LocalSize() const {
    // Answers without building a layout.
    if (text.empty()) return {0, 0};
    const TextLayout& l = layout();
    return Vector2(l.width, l.height) * UnitsPerPixel();
}

// Scales the layout from font pixels to local units and shifts it so that the anchor lands on the
// origin. The text's colour goes into the vertices here, which is why a colour change needs new
// geometry.
void TextMesh::BuildGeometry(Geometry& out, int part) const {
    const TextLayout& l = layout();
    float k = UnitsPerPixel();
    // Relies on the order of TextAnchor, three per row from the top: a % 3 is the column and a / 3
    // the row. UpperLeft (0) shifts by (0, -height), so the block hangs below the origin;
    // MiddleCenter (4) shifts by half of each; LowerRight (8) by (-width, 0).
    int a = static_cast<int>(anchor);
    // The block spans (0, 0) to (width, height); the anchor says which of its points is the origin.
    Vector2 offset(-(static_cast<float>(a % 3) * 0.5f) * l.width * k,
                   -(1.0f - static_cast<float>(a / 3) * 0.5f) * l.height * k);
    l.AppendGeometry(out, part, offset, k, color);
}

Bounds TextMesh::bounds() const {
    const Transform* t = transform();
    if (!t) return Renderer::bounds();
    Vector2 s = LocalSize();
    int a = static_cast<int>(anchor);
    float fx = (a % 3) * 0.5f;         // 0 left, 0.5 centre, 1 right: where the anchor sits on the block
    float fy = 1.0f - (a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
    // For UpperLeft and a 4 by 2 block, fx = 0 and fy = 1 give the centre (2, -1), which matches
    // the quads placed by BuildGeometry.
    Vector3 centre((0.5f - fx) * s.x, (0.5f - fy) * s.y, 0);
    return Bounds(centre, Vector3(s.x, s.y, 0)).Transformed(t->localToWorldMatrix());
}

bool TextMesh::BuildDraws(std::vector<DrawItem>& out) const {
    if (text.empty()) return false;
    RenderWorld* rw = RenderWorld::Current();
    // Unlike the sprite, text adds no items without a world, as there is no frame storage to copy
    // its quads into.
    if (!rw) return false;
    // Must come before the geometryValid test below, because a rebuild in layout() clears that
    // flag.
    const TextLayout& l = layout();
    if (l.parts.empty()) return false;
    // An unchanged text copies its geometry from the last frame.
    const int a = static_cast<int>(anchor);
    // Colour, scale and anchor do not affect the layout and are missing from its key, so they are
    // compared here.
    if (!cache_.geometryValid || !(cache_.color == color) || cache_.unitsPerPixel != UnitsPerPixel() ||
        cache_.anchor != a) {
        // Starts from empty geometries, since the quads are appended to them.
        cache_.parts.assign(l.parts.size(), Geometry{});
        for (size_t p = 0; p < l.parts.size(); ++p)
            BuildGeometry(cache_.parts[p], static_cast<int>(p));
        cache_.geometryValid = true;
        cache_.color = color;
        cache_.unitsPerPixel = UnitsPerPixel();
        cache_.anchor = a;
    }
    // The base items serve as a template, repeated for each part: 2 parts and 3 material slots
    // give 6 draws.
    std::vector<DrawItem> slots;
    Renderer::BuildDraws(slots);
    for (size_t p = 0; p < l.parts.size(); ++p) {
        // One frame geometry per part, because the items keep a pointer to it.
        Geometry& g = rw->FrameGeometry();
        // A copy, so a later rebuild of the cache in the same frame does not change draws already
        // queued.
        g = cache_.parts[p];
        // Taken by value, so the template stays unchanged for the next part.
        for (DrawItem d : slots) {
            d.geometry = &g;
            d.texture = l.parts[p].texture();
            // The vertices carry the colours (the text's and its tags'); the backend multiplies
            // them by the draw's colour, which stays white so that nothing is counted twice.
            d.color = Color::white();
            out.push_back(d);
        }
    }
    return true;
}

// ------------------------------------------------------------------ LineRenderer

void LineRenderer::SetPosition(int index, Vector3 p) {
    // The line does not grow on demand: SetPositionCount has to make room first. A bad index is
    // logged and changes nothing.
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer.SetPosition: index {} out of range ({} positions)", index, positionCount());
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged and gives a default vector.
    if (index < 0 || index >= positionCount()) return {};
    return positions[static_cast<size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Renderer::bounds();
    const Transform* t = transform();
    auto world = [&](Vector3 p) { return useWorldSpace || !t ? p : t->TransformPoint(p); };
    // Starts from the first point; a default box would pull the origin into the result.
    Bounds b(world(positions[0]), Vector3::zero());
    for (const auto& p : positions)
        b.Encapsulate(world(p));
    // The points alone have no width. The strip turns with the camera, so the box grows in all
    // directions by the larger of the two widths.
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

bool LineRenderer::BuildDraws(std::vector<DrawItem>& out) const {
    if (positions.size() < 2) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    // Vertices in world space (they face the camera), so the draw is placed by the identity.
    Geometry* g = FrameStorage();
    if (g) {
        const Transform* t = transform();
        std::vector<Vector3> world;
        // One extra place for the point that closes a loop.
        world.reserve(positions.size() + 1);
        for (const Vector3& p : positions)
            world.push_back(useWorldSpace || !t ? p : t->TransformPoint(p));
        // Repeating the first point makes the closing segment an ordinary one that counts towards
        // the length, so endWidth and endColor are reached back at the start.
        if (loop) world.push_back(world.front());
        AddFacingStrip(*g, world, startWidth, endWidth, startColor, endColor);
    }
    for (size_t i = first; i < out.size(); ++i) {
        // The material slots share one strip, drawn once with each material.
        out[i].geometry = g;
        out[i].localToWorld = Matrix4x4::identity();
    }
    return true;
}

// ------------------------------------------------------------------ TrailRenderer

Vector3 TrailRenderer::GetPosition(int index) const {
    // Index 0 is the oldest point, as Simulate adds new ones at the back.
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)].position;
}

// Ages the points, drops the expired ones, then records the current position. It must not call the
// base version, which would mark this renderer as having nothing to simulate.
void TrailRenderer::Simulate(float dt) {
    for (auto& p : points_)
        p.age += dt;
    // Taken before the removal, so that autodestruct fires only when the last points have just
    // expired and not on a trail that never had any.
    bool had = !points_.empty();
    // With time = 5 a point aged exactly 5 is kept and goes once it is older.
    std::erase_if(points_, [&](const Point& p) { return p.age > time; });
    const Transform* t = transform();
    if (emitting && t) {
        Vector3 here = t->position();
        // An object at rest adds nothing until its last point expires; then the list is empty and
        // one new point is recorded.
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
            points_.push_back({here, 0.0f});
    }
    // While the trail emits and has a transform, the step above refills an empty list, so the
    // object is destroyed only after emitting has been switched off or the transform is gone.
    if (autodestruct && had && points_.empty() && gameObject()) Engine::Get().Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Renderer::bounds();
    // The points were recorded in world space, so no transform is applied.
    Bounds b(points_[0].position, Vector3::zero());
    for (const auto& p : points_)
        b.Encapsulate(p.position);
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

bool TrailRenderer::BuildDraws(std::vector<DrawItem>& out) const {
    if (points_.size() < 2) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    // Newest point first: the trail starts wide at the object and thins out behind it.
    Geometry* g = FrameStorage();
    if (g) {
        std::vector<Vector3> world;
        world.reserve(points_.size());
        // AddFacingStrip gives its start values to the first point it gets, so the reversed order
        // puts startWidth and startColor on the newest point.
        for (auto it = points_.rbegin(); it != points_.rend(); ++it)
            world.push_back(it->position);
        AddFacingStrip(*g, world, startWidth, endWidth, startColor, endColor);
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].geometry = g;
        // The points are already in world space; keeping the object's matrix would move the trail
        // a second time.
        out[i].localToWorld = Matrix4x4::identity();
    }
    return true;
}

// ------------------------------------------------------------------ fields

void Renderer::Describe(TypeInfo& info) {
    info.Field("enabled", &Renderer::enabled_);
    info.Field("sharedMaterials", &Renderer::sharedMaterials);
    // Both names bind the same member, so access by the name "materials" works on the stored slots
    // and makes no copies, unlike the method materials().
    info.Field("materials", &Renderer::sharedMaterials);
    info.Field("sortingLayerName", &Renderer::sortingLayerName);
    info.Field("sortingOrder", &Renderer::sortingOrder);
    info.Field("receiveShadows", &Renderer::receiveShadows);
    info.Field("shadowCastingMode", &Renderer::shadowCastingMode);
}

void MeshFilter::Describe(TypeInfo& info) {
    info.Field("sharedMesh", &MeshFilter::sharedMesh);
    // As with materials, this name reaches the stored mesh and does not trigger the copy made by
    // mesh().
    info.Field("mesh", &MeshFilter::sharedMesh);
}

void MeshRenderer::Describe(TypeInfo& info) {
    // Describe is static, so nothing calls the base version by itself; without this line the
    // inherited fields would be missing.
    Renderer::Describe(info);
}

void SkinnedMeshRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    info.Field("bones", &SkinnedMeshRenderer::bones);
    info.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    info.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

void SpriteRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("sprite", &SpriteRenderer::sprite);
    info.Field("color", &SpriteRenderer::color);
    info.Field("flipX", &SpriteRenderer::flipX);
    info.Field("flipY", &SpriteRenderer::flipY);
    info.Field("drawMode", &SpriteRenderer::drawMode);
    info.Field("size", &SpriteRenderer::size);
}

// No cache reset is needed after these fields are written: layout() and BuildDraws compare current
// values with the ones last built from.
void TextMesh::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("text", &TextMesh::text);
    info.Field("font", &TextMesh::font);
    info.Field("fontSize", &TextMesh::fontSize);
    info.Field("fontStyle", &TextMesh::fontStyle);
    info.Field("characterSize", &TextMesh::characterSize);
    info.Field("lineSpacing", &TextMesh::lineSpacing);
    info.Field("tabSize", &TextMesh::tabSize);
    info.Field("anchor", &TextMesh::anchor);
    info.Field("alignment", &TextMesh::alignment);
    info.Field("color", &TextMesh::color);
    info.Field("richText", &TextMesh::richText);
}

void LineRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    // Bound as a whole vector, so a written list also sets the number of points.
    info.Field("positions", &LineRenderer::positions);
    info.Field("startWidth", &LineRenderer::startWidth);
    info.Field("endWidth", &LineRenderer::endWidth);
    info.Field("startColor", &LineRenderer::startColor);
    info.Field("endColor", &LineRenderer::endColor);
    info.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    info.Field("loop", &LineRenderer::loop);
}

// The recorded points are not listed: they are run-time state that Simulate builds up.
void TrailRenderer::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("time", &TrailRenderer::time);
    info.Field("startWidth", &TrailRenderer::startWidth);
    info.Field("endWidth", &TrailRenderer::endWidth);
    info.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    info.Field("startColor", &TrailRenderer::startColor);
    info.Field("endColor", &TrailRenderer::endColor);
    info.Field("emitting", &TrailRenderer::emitting);
    info.Field("autodestruct", &TrailRenderer::autodestruct);
}

void Light::Describe(TypeInfo& info) {
    // Light is not a Renderer and calls no base Describe, so it lists its own enabled flag.
    info.Field("enabled", &Light::enabled_);
    // "type" names the component in templates.
    info.Field("lightType", &Light::type);
    info.Field("color", &Light::color);
    info.Field("intensity", &Light::intensity);
    info.Field("range", &Light::range);
    info.Field("spotAngle", &Light::spotAngle);
    info.Field("shadows", &Light::shadows);
    info.Field("shadowStrength", &Light::shadowStrength);
    info.Field("cullingMask", &Light::cullingMask);
}

}  // namespace engine
