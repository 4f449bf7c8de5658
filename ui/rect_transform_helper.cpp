/*
 * Translates preset names into anchor and pivot fractions and writes them to a UI rectangle. Two
 * lookup functions map a preset to its values or to nothing, and the two public setters apply a
 * result only when there is one, so an unmapped preset leaves the anchors or the pivot untouched.
 * A null rectangle is ignored.
 */
#include "ui/rect_transform_helper.h"

#include <optional>
#include <utility>

#include "engine/ui/rect_transform.h"

namespace {

using engine::Vector2;

// Returns the pair in the order `SetAnchors` takes it: lower-left corner, then upper-right, with y
// 0 at the bottom and 1 at the top. The nine point presets give the same corner twice.
std::optional<std::pair<Vector2, Vector2>> AnchorsOf(AnchorPresets p) {
    switch (p) {
        case AnchorPresets::TopLeft:
            return {{{0, 1}, {0, 1}}};
        case AnchorPresets::TopCenter:
            return {{{0.5f, 1}, {0.5f, 1}}};
        case AnchorPresets::TopRight:
            return {{{1, 1}, {1, 1}}};
        case AnchorPresets::MiddleLeft:
            return {{{0, 0.5f}, {0, 0.5f}}};
        case AnchorPresets::MiddleCenter:
            return {{{0.5f, 0.5f}, {0.5f, 0.5f}}};
        case AnchorPresets::MiddleRight:
            return {{{1, 0.5f}, {1, 0.5f}}};
        case AnchorPresets::BottomLeft:
            return {{{0, 0}, {0, 0}}};
        case AnchorPresets::BottonCenter:
            return {{{0.5f, 0}, {0.5f, 0}}};
        case AnchorPresets::BottomRight:
            return {{{1, 0}, {1, 0}}};
        case AnchorPresets::VertStretchLeft:
            // From here on the corners differ along the stretched axis: this one keeps x at 0
            // while y runs from 0 to 1, the whole left side.
            return {{{0, 0}, {0, 1}}};
        case AnchorPresets::VertStretchRight:
            return {{{1, 0}, {1, 1}}};
        case AnchorPresets::VertStretchCenter:
            return {{{0.5f, 0}, {0.5f, 1}}};
        case AnchorPresets::HorStretchTop:
            return {{{0, 1}, {1, 1}}};
        case AnchorPresets::HorStretchMiddle:
            return {{{0, 0.5f}, {1, 0.5f}}};
        case AnchorPresets::HorStretchBottom:
            return {{{0, 0}, {1, 0}}};
        case AnchorPresets::StretchAll:
            return {{{0, 0}, {1, 1}}};
        default:
            return std::nullopt;
    }
}

// A pivot is a single point, so there are no stretches; the nine points have the same fractions as
// in `AnchorsOf`.
std::optional<Vector2> PivotOf(PivotPresets p) {
    switch (p) {
        case PivotPresets::TopLeft:
            return Vector2{0, 1};
        case PivotPresets::TopCenter:
            return Vector2{0.5f, 1};
        case PivotPresets::TopRight:
            return Vector2{1, 1};
        case PivotPresets::MiddleLeft:
            return Vector2{0, 0.5f};
        case PivotPresets::MiddleCenter:
            return Vector2{0.5f, 0.5f};
        case PivotPresets::MiddleRight:
            return Vector2{1, 0.5f};
        case PivotPresets::BottomLeft:
            return Vector2{0, 0};
        case PivotPresets::BottomCenter:
            return Vector2{0.5f, 0};
        case PivotPresets::BottomRight:
            return Vector2{1, 0};
        default:
            return std::nullopt;
    }
}

}  // namespace

void RectTransformHelper::SetAnchor(engine::RectTransform* source, AnchorPresets allign, int offsetX,
                                    int offsetY) {
    if (!source) return;
    // Leaving the offsets out does not keep the current position: the defaults write (0, 0).
    source->SetAnchoredPosition({static_cast<float>(offsetX), static_cast<float>(offsetY)});
    if (auto anchors = AnchorsOf(allign)) source->SetAnchors(anchors->first, anchors->second);
}

void RectTransformHelper::SetPivot(engine::RectTransform* source, PivotPresets preset) {
    if (!source) return;
    if (auto pivot = PivotOf(preset)) source->SetPivot(*pivot);
}
