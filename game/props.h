#pragma once
// On a decoration template: the ages (year numbers) at which the road may
// show it. Limits of 0 or less mean no limit on that side.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

class props : public engine::Behaviour {
public:
    /// Authored with the decoration; not read by the game.
    engine::Vector3 bornOffset;
    int bornMin = -1;
    int bornMax = -1;

    /// Both limits inclusive.
    [[nodiscard]] bool IsCanBorn(int age) const {
        if (bornMin > 0 && age < bornMin) return false;
        return bornMax <= 0 || age <= bornMax;
    }

    static void Describe(engine::TypeInfo& info);
};
