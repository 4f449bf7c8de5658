#pragma once
// Turns the waypoints of the object's tween path into compact text for copying:
// each waypoint minus the object's position, as x,y, all joined with ",".
#include <string>

#include "engine/core/component.h"

class PathString : public engine::Behaviour {
public:
    std::string pathString;

    void Start() override;
    /// The text of the object's path now ("" without a path component).
    [[nodiscard]] std::string BuildPathString() const;

    static void Describe(engine::TypeInfo& info);
};

/// A float as the shortest decimal text that reads back as the same float ("0.1", "-2", "1.5").
std::string ShortFloatText(float v);
