#pragma once
// Base of the level-authoring tools: a designer runs `RunLayout` while editing
// (the `--layout` command does, over a template), which writes positions,
// rotations and mover settings into the children that are then stored with the
// level. In play every tool removes itself on its first frame.
#include "engine/core/component.h"

class LayoutTool : public engine::Behaviour {
public:
    void Start() override;
    /// The tool's editor command; tools without one do nothing.
    virtual void RunLayout() {}
};
