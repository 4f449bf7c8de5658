/*
 * Keeps a list of colour themes filled from described fields and hands them out by index. Awake
 * publishes the component through the static instance and sets every theme's alpha to 1, so alpha
 * values from the scene data do not survive it.
 */
#include "data/color_config.h"

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

engine::Ref<ColorConfig> ColorConfig::instance;

void ColorData::ResetSetAllAlphaToOne() {
    targetColor.a = 1.0f;
    cubeColor.a = 1.0f;
    tipsColor.a = 1.0f;
    tipsColor2.a = 1.0f;
}

void ColorData::Describe(engine::TypeInfo& info) {
    info.Field("targetColor", &ColorData::targetColor);
    info.Field("cubeColor", &ColorData::cubeColor);
    info.Field("tipsColor", &ColorData::tipsColor);
    info.Field("tipsColor2", &ColorData::tipsColor2);
    info.Field("bgPath", &ColorData::bgPath);
}

void ColorConfig::Awake() {
    instance = this;
    for (ColorData& d : colorList)
        d.ResetSetAllAlphaToOne();
}

ColorData* ColorConfig::GetColorData(int index) {
    if (index < 0 || static_cast<size_t>(index) >= colorList.size()) {
        engine::log::Error("ColorConfig on '{}': no colour theme {} (the list has {})", name(), index,
                           colorList.size());
        return nullptr;
    }
    // Points into colorList itself: edits change the theme, and the pointer is invalid once the
    // vector reallocates.
    return &colorList[static_cast<size_t>(index)];
}

void ColorConfig::Describe(engine::TypeInfo& info) {
    info.Field("ColorIndex", &ColorConfig::ColorIndex);
    info.Field("colorList", &ColorConfig::colorList);
}
