#pragma once
// A spawner: scatters `genCount` copies of a template around itself, one
// every `genCoolTime` seconds, then removes its own object.
#include <string>

#include "core/cool_time.h"
#include "engine/core/component.h"

class ObjectGenDelay : public engine::Behaviour {
public:
    /// Resource path of the object template to spawn.
    std::string createPath;
    /// Spawns left.
    int genCount = 0;
    /// Seconds between spawns (0 or less: one per frame).
    float genCoolTime = 0.2f;
    CoolTime cd = CoolTime(0.2f);

    /// One spawn; with none left (or no path) removes this object instead.
    void GenOnce();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool ended_ = false;
};
