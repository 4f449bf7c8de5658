#pragma once
// Makes the children a row of sliding doors in pairs: each gets an AutoMove
// between its open and closed places, neighbours sliding apart, pair j starting
// j * OffsetDoors after the first and every pair ending its lap together.
#include "tiles/layout_tool.h"

class SmartSetDoorOpen : public LayoutTool {
public:
    float Offset = 0.0f;
    float OffsetDoors = 0.1f;
    float openTime = 0.0f;
    float openHoldTime = 0.0f;
    bool changeX = true;
    bool isStartOpen = false;

    void SetPos();
    void RunLayout() override { SetPos(); }

    static void Describe(engine::TypeInfo& info);
};
