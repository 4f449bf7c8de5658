#pragma once
// What the built-in player's statistics need to know of a run that the
// runner does not keep: jumps started, walls met, pick-ups taken and the
// steps lived. It watches the run as the tracer does (a RunObserver); with
// both at work a fan hands each call to the two of them.
#include <vector>

#include "game/run_observer.h"

class RunCounter : public RunObserver {
public:
    int jumps = 0;
    int walls = 0;
    int items = 0;
    long long launchStep = -1;  ///< physics step count at the launch (-1: no launch yet)
    long long deathStep = -1;   ///< and at the death
    float lifeMax = 0.0f;       ///< the life the run was launched with, in seconds

    /// Counts from zero again (the next run).
    void Reset() { *this = RunCounter(); }

    void OnLaunch(const LifePlayer& runner, float shootRate) override;
    void OnTap(const LifePlayer& runner, bool accepted) override;
    void OnItem(const LifePlayer& runner) override;
    void OnWall(const LifePlayer& runner, const std::string& wallName) override;
    void OnDeath(const LifePlayer& runner) override;
};

/// Hands every call to each of its observers in turn (none owned).
class RunObserverFan : public RunObserver {
public:
    std::vector<RunObserver*> observers;

    void OnLaunch(const LifePlayer& r, float s) override {
        for (auto* o : observers)
            o->OnLaunch(r, s);
    }
    void OnTap(const LifePlayer& r, bool a) override {
        for (auto* o : observers)
            o->OnTap(r, a);
    }
    void OnItem(const LifePlayer& r) override {
        for (auto* o : observers)
            o->OnItem(r);
    }
    void OnWall(const LifePlayer& r, const std::string& n) override {
        for (auto* o : observers)
            o->OnWall(r, n);
    }
    void OnModel(const LifePlayer& r, int t) override {
        for (auto* o : observers)
            o->OnModel(r, t);
    }
    void OnDeath(const LifePlayer& r) override {
        for (auto* o : observers)
            o->OnDeath(r);
    }
};
