/*
 * Turns UI graphics into geometry in their rect's local space: plain quads, sprites that may be
 * sliced or partly filled, raw textures and laid-out text. Each mesh is cleared first and stays
 * empty when there is no RectTransform. Text works through a cache: LayoutFor rebuilds the layout
 * when a setting, the size, the scale or the font cache generation differs, and PopulatePart
 * builds the vertices of all parts on top of it. Const methods fill that cache, so calls on one
 * Text must not run at the same time.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// ------------------------------------------------------------------ Graphic

RectTransform* Graphic::rectTransform() const {
    return detail::ComponentCast<RectTransform>(transform());
}

// Starts at the graphic's own object and climbs. A disabled canvas is passed over and the search
// goes on above it; null when none is found.
Canvas* Graphic::canvas() const {
    for (SceneObject* o = gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, color);
}

// ------------------------------------------------------------------ Image

Texture* Image::mainTexture() const {
    return sprite ? sprite->texture() : nullptr;
}

void Image::SetNativeSize() {
    Sprite* s = sprite.get();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // UI units per sprite pixel: the canvas's reference pixels per unit over the sprite's.
    float ref = 100.0f;
    if (Canvas* c = canvas())
        if (auto* sc = c->rootCanvas()->GetComponent<CanvasScaler>()) ref = sc->referencePixelsPerUnit;
    // Without a scaler on the root canvas the reference stays 100. A sprite 64 pixels wide at 50
    // pixels per unit then gives k = 2 and a width of 128.
    float k = ref / s->pixelsPerUnit();
    // With both anchors at one point, the size delta is the size itself rather than an offset to
    // the parent's size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->rect().width * k, s->rect().height * k});
}

namespace {

// Where a ray from `c` at `angleDeg` leaves the rectangle (c inside or on its edge).
Vector2 RectExit(const Rect& r, Vector2 c, float angleDeg) {
    float a = angleDeg * Mathf::Deg2Rad;
    Vector2 d(std::cos(a), std::sin(a));
    float t = Mathf::Infinity;
    // Only the sides the ray heads for can limit it, and the nearest wins. The threshold matters
    // when c is on an edge: straight up from the bottom-left corner, the cosine of 90 degrees
    // comes out as a tiny negative number, and dividing the zero distance to the left side by it
    // would collapse the point onto c.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (!std::isfinite(t)) t = 0.0f;
    return c + d * t;
}

// The part of the rectangle swept from `startDeg` by `sweepDeg` (signed) around `c`.
std::vector<Vector2> Sector(const Rect& r, Vector2 c, float startDeg, float sweepDeg) {
    // The centre comes first because the points are drawn as a fan around it. For a square with c
    // at its bottom-left, start 90 and sweep -67.5, the rest are the top-left corner, the
    // top-right corner (at -45) and a point on the right side.
    std::vector<Vector2> pts{c};
    if (Mathf::Abs(sweepDeg) < 1e-4f) return pts;
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // Angles of the corners as seen from c, unwrapped along the sweep.
    std::vector<float> stops{0.0f};
    for (const auto& k : corners) {
        Vector2 v = k - c;
        // A corner that coincides with c has no direction. This happens in 90-degree fills, whose
        // centre is a corner.
        if (v.sqrMagnitude() < 1e-8f) continue;
        float ang = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
        float rel = ang - startDeg;
        // Measures the corner's angle along the sweep. The inner fmod can return a negative value,
        // hence the added 360. A corner at 135 with start -90 is 225 counter-clockwise, or -135
        // clockwise.
        if (sweepDeg > 0) {
            rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        } else {
            rel = -std::fmod(std::fmod(-rel, 360.0f) + 360.0f, 360.0f);
        }
        // Corners strictly inside the sweep become stops, so the outline turns there instead of
        // cutting across. Those at either end are left out, as the end stops cover them.
        if (Mathf::Abs(rel) > 1e-4f && Mathf::Abs(rel) < Mathf::Abs(sweepDeg)) stops.push_back(rel);
    }
    stops.push_back(sweepDeg);
    // Clockwise stops are negative, so the order goes by magnitude: 0, -45, -67.5.
    std::sort(stops.begin(), stops.end(), [&](float a, float b) { return Mathf::Abs(a) < Mathf::Abs(b); });
    for (float s : stops)
        pts.push_back(RectExit(r, c, startDeg + s));
    return pts;
}

}  // namespace

void Image::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Sprite* s = sprite.get();
    Vector4 uv = s ? s->uvRect() : Vector4(0, 0, 1, 1);
    if (preserveAspect && s && s->rect().height > 0 && r.height > 0 &&
        (type == Type::Simple || type == Type::Filled)) {
        float spriteAspect = s->rect().width / s->rect().height, rectAspect = r.width / r.height;
        Vector2 c = r.center();
        // Fits the sprite inside the rect, centred. A 2:1 sprite in a 100 by 100 rect keeps the
        // width and gets a height of 50, with 25 left free above and below.
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r = Rect(r.x, c.y - h * 0.5f, r.width, h);
        } else {
            float w = r.height * spriteAspect;
            r = Rect(c.x - w * 0.5f, r.y, w, r.height);
        }
    }
    // Maps a point of the rect, as narrowed above, to the sprite's uvs, so a partial fill crops
    // the picture instead of squeezing it. A side of zero length maps to 0 to avoid dividing by
    // it.
    auto toUv = [&](Vector2 p) {
        float u = r.width != 0 ? (p.x - r.x) / r.width : 0.0f,
              v = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
        return Vector2(Mathf::LerpUnclamped(uv.x, uv.z, u), Mathf::LerpUnclamped(uv.y, uv.w, v));
    };
    if (type == Type::Sliced && s && (s->border().sqrMagnitude() > 0.0f)) {
        // Nine patches: the borders keep their size in UI units, the middle stretches.
        Vector4 b = s->border();
        // The border holds left, bottom, right and top in x, y, z and w. The same border cuts the
        // rect here and the texture below, so index i names the same cut in xs and us.
        float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
        float tw = s->texture() ? static_cast<float>(s->texture()->width()) : 1.0f;
        float th = s->texture() ? static_cast<float>(s->texture()->height()) : 1.0f;
        Rect sr = s->rect();
        float us[4] = {sr.x / tw, (sr.x + b.x) / tw, (sr.x + sr.width - b.z) / tw, (sr.x + sr.width) / tw};
        float vs[4] = {sr.y / th, (sr.y + b.y) / th, (sr.y + sr.height - b.w) / th, (sr.y + sr.height) / th};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                // Drops patches with no area, as from a zero border, and a middle turned inside
                // out by a rect smaller than its borders: width 10 with borders of 8 gives xs 0,
                // 8, 2, 10.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                             color);
            }
        return;
    }
    // A sliced image with no sprite or no border also ends up here, as one stretched quad.
    if (type != Type::Filled) {
        mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {uv.x, uv.y}, {uv.z, uv.w}, color);
        return;
    }
    const float f = fillAmount_;
    if (f <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            float w = r.width * f;
            // Origin 1 holds the right edge, other values the left. With width 200 and f = 0.25
            // from the right, the quad is the last 50 units and shows the last quarter of the
            // sprite.
            Vector2 mn(fillOrigin == 1 ? r.xMax() - w : r.xMin(), r.yMin());
            Vector2 mx(mn.x + w, r.yMax());
            mesh.AddQuad(mn, mx, toUv(mn), toUv(mx), color);
            return;
        }
        case FillMethod::Vertical: {
            float h = r.height * f;
            Vector2 mn(r.xMin(), fillOrigin == 1 ? r.yMax() - h : r.yMin());
            Vector2 mx(r.xMax(), mn.y + h);
            mesh.AddQuad(mn, mx, toUv(mn), toUv(mx), color);
            return;
        }
        default:
            break;
    }
    // A full radial fill is the whole rect, so one quad replaces the fan.
    if (f >= 1.0f) {
        mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {uv.x, uv.y}, {uv.z, uv.w}, color);
        return;
    }
    // Radial fills: a centre, a direction the fill starts from and a total
    // sweep; clockwise sweeps are negative angles. Counter-clockwise fills of
    // 90 and 180 degrees start from the other end of the same range.
    Vector2 centre = r.center();
    float start = 0.0f, total = -360.0f;
    // Wraps the origin into 0..3 to index the tables below, negatives included: -1 becomes 3 and 5
    // becomes 1.
    int o = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial360) {
        static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        start = starts[o];
        total = fillClockwise ? -360.0f : 360.0f;
    } else if (fillMethod == FillMethod::Radial180) {
        static const Vector2 mids[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        static const float starts[4] = {180.0f, 90.0f, 0.0f, -90.0f};
        centre = {r.x + r.width * mids[o].x, r.y + r.height * mids[o].y};
        start = starts[o];
        total = -180.0f;
        // Swaps the ends of the range. From the bottom, clockwise runs from 180 down to 0;
        // counter-clockwise starts at 0 and sweeps +180.
        if (!fillClockwise) {
            start += total;
            total = -total;
        }
    } else {
        static const Vector2 cs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float starts[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        centre = {r.x + r.width * cs[o].x, r.y + r.height * cs[o].y};
        start = starts[o];
        total = -90.0f;
        if (!fillClockwise) {
            start += total;
            total = -total;
        }
    }
    // The fill amount scales only the sweep. Radial360 from the top, clockwise at 0.25, starts at
    // 90 and sweeps -90, covering the top-right quarter.
    std::vector<Vector2> pts = Sector(r, centre, start, total * f);
    size_t first = mesh.vertices.size();
    mesh.AddFan(pts, color);
    // Takes the uvs from the vertex positions, so the picture stays in place while the fill grows.
    for (size_t i = first; i < mesh.vertices.size(); ++i)
        mesh.uv[i] = toUv(Vector2(mesh.vertices[i].x, mesh.vertices[i].y));
}

// ------------------------------------------------------------------ RawImage

void RawImage::SetNativeSize() {
    Texture* t = texture.get();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    // The shown part of the texture sets the size: 256 pixels with a uvRect width of 0.5 give 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({t->width() * uvRect.width, t->height() * uvRect.height});
}

void RawImage::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {uvRect.xMin(), uvRect.yMin()},
                 {uvRect.xMax(), uvRect.yMax()}, color);
}

// ------------------------------------------------------------------ Text

std::vector<TextRun> Text::runs() const {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (!supportRichText) return {TextRun{text, color, static_cast<float>(fontSize), bold, italic}};
    return RichText::Parse(text, color, static_cast<float>(fontSize), bold, italic);
}

// Settings and Matches must cover the same fields: one added only here would leave an old layout
// in use after it changes. Alignment and pixel scale are in neither; LayoutFor handles them.
TextSettings Text::Settings(float width, float height) const {
    TextSettings s;
    s.text = text;
    s.font = font.get();
    s.fontSize = fontSize;
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    s.richText = supportRichText;
    s.lineSpacing = lineSpacing;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.width = width;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.height = height;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    s.alignByGeometry = alignByGeometry;
    return s;
}

bool Text::Matches(const TextSettings& k, float width, float height) const {
    // Field by field, so that the common case (nothing changed) copies nothing.
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return k.font == font.get() && k.fontSize == fontSize && k.bold == bold && k.italic == italic &&
           k.richText == supportRichText && k.lineSpacing == lineSpacing &&
           k.wrap == (horizontalOverflow == HorizontalWrapMode::Wrap) && k.width == width &&
           k.truncate == (verticalOverflow == VerticalWrapMode::Truncate) && k.height == height &&
           k.bestFit == resizeTextForBestFit && k.minSize == resizeTextMinSize &&
           k.maxSize == resizeTextMaxSize && k.alignByGeometry == alignByGeometry && k.text == text;
}

float Text::PixelScale() const {
    Canvas* c = canvas();
    float s = c ? c->rootCanvas()->scaleFactor() : 1.0f;
    // A zero, negative, infinite or NaN scale falls back to 1.
    return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

const TextLayout& Text::layout() const {
    RectTransform* rt = rectTransform();
    return LayoutFor(rt ? rt->rect() : Rect(0, 0, 0, 0), PixelScale());
}

// The result refers into cache_, so a later rebuild changes what a held reference shows.
const TextLayout& Text::LayoutFor(const Rect& r, float pixelScale) const {
    int a = static_cast<int>(alignment);
    uint64_t gen = FontCache::generation();
    if (!cache_.valid || cache_.generation != gen || cache_.anchor != a ||
        cache_.key.pixelsPerUnit != pixelScale || !Matches(cache_.key, r.width, r.height)) {
        TextSettings key = Settings(r.width, r.height);
        key.pixelsPerUnit = pixelScale;
        // Splits the anchor value into column and row: 5 gives 2 and 1.
        cache_.layout = TextLayout::Build(key, a % 3, a / 3);
        cache_.key = std::move(key);
        cache_.anchor = a;
        cache_.valid = true;
        // The stored vertices belong to the old layout, so PopulatePart must build them again.
        cache_.geometryValid = false;
        // Rasterising glyphs may have grown a page: the uvs are taken after that.
        cache_.generation = FontCache::generation();
    }
    return cache_.layout;
}

std::vector<std::string> Text::lines() const {
    return layout().lines;
}

int Text::cachedFontSize() const {
    return layout().fontSizeUsed;
}

float Text::preferredWidth() const {
    // Nothing from the rect goes into this key, so resizing does not cause a new measurement. The
    // separate cache keeps measuring from evicting the layout being drawn.
    TextSettings key = Settings(0.0f, 0.0f);
    key.wrap = key.truncate = key.bestFit = false;
    uint64_t gen = FontCache::generation();
    if (!widthCache_.valid || widthCache_.generation != gen || !(widthCache_.key == key)) {
        widthCache_.layout = TextLayout::Build(key, 0, 0, false);
        widthCache_.key = std::move(key);
        widthCache_.generation = gen;
        widthCache_.valid = true;
    }
    return widthCache_.layout.width;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    TextSettings key = Settings(rt ? rt->rect().width : 0.0f, 0.0f);
    // Wrapping stays as configured, since the height depends on it, but truncation and best fit
    // would hide the full height.
    key.truncate = key.bestFit = false;
    uint64_t gen = FontCache::generation();
    if (!heightCache_.valid || heightCache_.generation != gen || !(heightCache_.key == key)) {
        heightCache_.layout = TextLayout::Build(key, 0, 0, false);
        heightCache_.key = std::move(key);
        heightCache_.generation = gen;
        heightCache_.valid = true;
    }
    return heightCache_.layout.fullHeight;
}

int Text::partCount() const {
    // Empty text yields no parts without building a layout.
    if (text.empty() || !rectTransform()) return 0;
    return static_cast<int>(layout().parts.size());
}

void Text::PopulatePart(int part, UIMesh& mesh) const {
    mesh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->rect();
    const TextLayout& l = LayoutFor(r, PixelScale());
    if (part < 0 || part >= static_cast<int>(l.parts.size())) return;
    // Geometry is remembered too: a text that did not change is a copy per frame.
    if (!cache_.geometryValid || !(cache_.rect == r) || !(cache_.color == color)) {
        cache_.parts.assign(l.parts.size(), UIMesh{});
        for (size_t p = 0; p < l.parts.size(); ++p)
            l.AppendGeometry(cache_.parts[p], static_cast<int>(p), {r.x, r.y}, 1.0f, color);
        cache_.rect = r;
        cache_.color = color;
        cache_.geometryValid = true;
    }
    mesh = cache_.parts[static_cast<size_t>(part)];
}

Texture* Text::partTexture(int part) const {
    if (text.empty() || !rectTransform()) return nullptr;
    // Drawn right after PopulatePart: the rect it laid out for is still the one to check against.
    const TextLayout& l = cache_.geometryValid ? LayoutFor(cache_.rect, cache_.key.pixelsPerUnit) : layout();
    if (part < 0 || part >= static_cast<int>(l.parts.size())) return nullptr;
    return l.parts[static_cast<size_t>(part)].texture();
}

void Text::PopulateMesh(UIMesh& mesh) const {
    PopulatePart(0, mesh);
}

Texture* Text::mainTexture() const {
    return partTexture(0);
}

// ------------------------------------------------------------------ fields

void Graphic::DescribeGraphic(TypeInfo& info) {
    // The strings are the names the fields are known by outside the code, so renaming a member
    // must leave them alone. Derived types call this first to include the shared fields.
    info.Field("enabled", &Graphic::enabled_);
    info.Field("color", &Graphic::color);
    info.Field("raycastTarget", &Graphic::raycastTarget);
    info.Field("material", &Graphic::material);
}

void Image::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("sprite", &Image::sprite);
    // "type" names the component in templates, so the image type goes by another name.
    info.Field("imageType", &Image::type);
    info.Field("fillMethod", &Image::fillMethod);
    info.Field("fillOrigin", &Image::fillOrigin);
    info.Field("fillAmount", &Image::fillAmount_);
    info.Field("fillClockwise", &Image::fillClockwise);
    info.Field("fillCenter", &Image::fillCenter);
    info.Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("texture", &RawImage::texture);
    info.Field("uvRect", &RawImage::uvRect);
}

void Text::Describe(TypeInfo& info) {
    DescribeGraphic(info);
    info.Field("text", &Text::text);
    info.Field("font", &Text::font);
    info.Field("fontSize", &Text::fontSize);
    info.Field("fontStyle", &Text::fontStyle);
    info.Field("lineSpacing", &Text::lineSpacing);
    info.Field("supportRichText", &Text::supportRichText);
    info.Field("alignment", &Text::alignment);
    info.Field("alignByGeometry", &Text::alignByGeometry);
    info.Field("horizontalOverflow", &Text::horizontalOverflow);
    info.Field("verticalOverflow", &Text::verticalOverflow);
    info.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    info.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    info.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace engine
