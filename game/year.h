#pragma once
// On every year marker of the road: the year it stands for. The road builder
// sets it; the runner's downward probe reads it to grow the character up.
#include "engine/core/component.h"

class year : public engine::Behaviour {
public:
    int yearNum = 1;

    static void Describe(engine::TypeInfo& info);
};
