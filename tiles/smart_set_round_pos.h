#pragma once
// Lays the children out on a circle or an arc about the tool's object, angles
// clockwise from up; optionally turns each child to face outward.
#include "tiles/layout_tool.h"
#include "util/rotate_axis.h"

class SmartSetRoundPos : public LayoutTool {
public:
    float startRotation = 0.0f;
    /// Both angles 0 mean a full circle: the layout then stores 360 here.
    float endRotation = 0.0f;
    float radios = 2.0f;
    bool IsRotateToR = true;
    float rotateOffset = 0.0f;
    rotateAxis axis = rotateAxis::z;

    void SetRotatePos();
    void RunLayout() override { SetRotatePos(); }

    static void Describe(engine::TypeInfo& info);
};
