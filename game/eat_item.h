#pragma once
// Authored data components of the run: a model type carried by an object,
// and a list of colliders with levels. Neither does anything by itself.
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/collider.h"

class EatItem : public engine::Behaviour {
public:
    int itemType = 0;

    static void Describe(engine::TypeInfo& info);
};

struct ColliderAndLevel {
    engine::Ref<engine::Collider> collider;
    int level = 1;

    static void Describe(engine::TypeInfo& info);
};

class ColliderLevelChange : public engine::Behaviour {
public:
    std::vector<ColliderAndLevel> level;

    static void Describe(engine::TypeInfo& info);
};
