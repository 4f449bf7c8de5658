#pragma once
// Colour themes set in the scene, and colours made from 0-255 channels.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/objects.h"

/// One theme: four colours (float channels 0-1) and a background image name.
struct ColorData {
    engine::Color targetColor;
    engine::Color cubeColor;
    engine::Color tipsColor;
    engine::Color tipsColor2;
    std::string bgPath = "BG_01";

    /// Alpha 1 on all four colours.
    void ResetSetAllAlphaToOne();

    static void Describe(engine::TypeInfo& info);
};

class ColorConfig : public engine::Behaviour {
public:
    static engine::Ref<ColorConfig> instance;

    /// The chosen theme; -1: none.
    int ColorIndex = -1;
    std::vector<ColorData> colorList;

    /// Becomes `instance` and makes every theme colour opaque.
    void Awake() override;
    /// The theme at `index`; null, with a log line, outside `colorList`.
    [[nodiscard]] ColorData* GetColorData(int index);

    static void Describe(engine::TypeInfo& info);
};

class ColorHelper {
public:
    /// (R / 255, G / 255, B / 255) with alpha 1.
    static engine::Color CreateColor(float R, float G, float B) {
        return {R / 255.0f, G / 255.0f, B / 255.0f, 1.0f};
    }
};
