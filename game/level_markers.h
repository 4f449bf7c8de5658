#pragma once
// Markers that carry authored level data only; no game code reads them.
#include "engine/core/component.h"
#include "engine/core/object.h"

enum class PosType : int { all = 0, x3 = 1, x4 = 2, x5 = 3, x10 = 4, x3x4 = 5, x3x4x5 = 6 };

class PosConfig : public engine::Behaviour {
public:
    PosType type = PosType::all;
    static void Describe(engine::TypeInfo& info);
};

class LevelIland : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> BornPos;
    bool IsBorn = false;
    bool IsEnd = false;
    static void Describe(engine::TypeInfo& info);
};

class PathObjectCreator : public engine::Behaviour {};
