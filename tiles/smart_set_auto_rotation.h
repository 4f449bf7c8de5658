#pragma once
// Makes the children a fan of blades: all start at one angle, and every blade
// after the first swings in portions, farther blades wider and with shorter
// pauses, so the fan opens and closes together.
#include "tiles/layout_tool.h"

class SmartSetAutoRotation : public LayoutTool {
public:
    float startRotation = 0.0f;
    float Offset = 0.0f;
    float rotateSpeed = 0.0f;
    bool isFanMode = true;

    void SetPos();
    void RunLayout() override { SetPos(); }

    static void Describe(engine::TypeInfo& info);
};
