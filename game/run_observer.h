#pragma once
// A watcher of the run from outside the game (the headless tracer, tests):
// the runner tells it what happens as it happens. It is a service of the
// engine, so each engine (each test world) has its own or none; the game
// never depends on one being there.
#include <string>

class LifePlayer;

class RunObserver {
public:
    virtual ~RunObserver() = default;

    /// End of the launch: the life, speed and stock of the run are set.
    virtual void OnLaunch(const LifePlayer& /*runner*/, float /*shootRate*/) {}
    /// A press of the primary pointer reached the running runner; `accepted` when it started a jump.
    virtual void OnTap(const LifePlayer& /*runner*/, bool /*accepted*/) {}
    /// A pick-up was taken (its jump is already in the stock).
    virtual void OnItem(const LifePlayer& /*runner*/) {}
    /// A wall was met (its cost is already paid).
    virtual void OnWall(const LifePlayer& /*runner*/, const std::string& /*wallName*/) {}
    /// A character model of this type is now shown.
    virtual void OnModel(const LifePlayer& /*runner*/, int /*type*/) {}
    /// The runner reached the death height; called before the pay and the events.
    virtual void OnDeath(const LifePlayer& /*runner*/) {}

    /// The current engine's observer, or null.
    static RunObserver* Current();
};
