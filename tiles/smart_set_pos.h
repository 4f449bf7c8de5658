#pragma once
// Lays the children out in a straight row, or in a grid of rows.
#include "engine/core/math/math.h"
#include "tiles/layout_tool.h"
#include "util/rotate_axis.h"

class SmartSetPos : public LayoutTool {
public:
    engine::Vector2 startPos = engine::Vector2(0, 0);
    float XposOffset = 0.0f;
    float YposOffset = 0.0f;

    /// Child i's local position = (startPos.x + XposOffset * i, startPos.y + YposOffset * i, 0).
    void SetPos();
    void RunLayout() override { SetPos(); }

    static void Describe(engine::TypeInfo& info);
};

class SmartSetGridPos : public LayoutTool {
public:
    rotateAxis axis = rotateAxis::z;
    engine::Vector2 startPos = engine::Vector2(0, 0);
    float XposOffset = 0.0f;
    float YposOffset = 0.0f;
    /// Columns per row (0: one row).
    int GridX = 10;

    /// Rows run toward negative plane y: child i goes to column i mod GridX of row i / GridX.
    void SetPos();
    void RunLayout() override { SetPos(); }

    static void Describe(engine::TypeInfo& info);
};
