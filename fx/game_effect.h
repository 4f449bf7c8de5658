#pragma once
// Effects made from templates at a position, destroying themselves after a
// time. `PlayEffect` and `PlayEffect2` take no arguments so that animation
// events and controls can call them.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

class GameEffect : public engine::Behaviour {
public:
    std::string path = "Balls/Prefabs/dajia02";
    float autoDestroyTime = 0.7f;
    engine::Vector3 offSet;
    std::string path2 = "fx/yan";
    float autoDestroyTime2 = 0.7f;
    engine::Vector3 offSet2;

    /// An instance of the template at `path` placed at `Pos`, destroyed after
    /// `autoDestroyTime` seconds; null when the path names no template.
    static engine::SceneObject* Play(const std::string& path, float autoDestroyTime, engine::Vector3 Pos);
    /// `path` at this object's position + `offSet`.
    void PlayEffect();
    /// `path2` at this object's position + `offSet2`.
    void PlayEffect2();

    static void Describe(engine::TypeInfo& info);
};
