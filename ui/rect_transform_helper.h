#pragma once
// Anchor and pivot presets for UI rectangles: the nine points of a rectangle,
// and the stretches along its sides and middles.
namespace engine {
class RectTransform;
}

enum class AnchorPresets {
    h_left = 1,
    h_center = 2,
    h_right = 3,
    v_top = 10,
    v_mid = 20,
    v_bottom = 30,
    TopLeft = 11,
    TopCenter = 12,
    TopRight = 13,
    MiddleLeft = 21,
    MiddleCenter = 22,
    MiddleRight = 23,
    BottomLeft = 31,
    BottonCenter = 32,
    BottomRight = 33,
    BottomStretch = 34,
    VertStretchLeft = 35,
    VertStretchRight = 36,
    VertStretchCenter = 37,
    HorStretchTop = 38,
    HorStretchMiddle = 39,
    HorStretchBottom = 40,
    StretchAll = 41,
};

enum class PivotPresets {
    TopLeft = 11,
    TopCenter = 12,
    TopRight = 13,
    MiddleLeft = 21,
    MiddleCenter = 22,
    MiddleRight = 23,
    BottomLeft = 31,
    BottomCenter = 32,
    BottomRight = 33,
};

class RectTransformHelper {
public:
    /// Sets the anchored position to (offsetX, offsetY), then the anchors of
    /// the preset; `BottomStretch` and the single-axis values move only.
    static void SetAnchor(engine::RectTransform* source, AnchorPresets allign, int offsetX = 0,
                          int offsetY = 0);
    /// Any value outside the table leaves the pivot as it is.
    static void SetPivot(engine::RectTransform* source, PivotPresets preset);
};
