/*
 * Tallies one run from the calls it receives, and notes the fixed step count at launch and at
 * death.
 */
#include "app/run_counter.h"

#include "engine/core/time.h"
#include "game/life_player.h"

void RunCounter::OnLaunch(const LifePlayer& runner, float) {
    // Must come first, since it resets every field, including the two set below.
    Reset();
    launchStep = engine::Time::fixedStepCount();
    lifeMax = runner.liveTime.mMax;
}

void RunCounter::OnTap(const LifePlayer&, bool accepted) {
    if (accepted) ++jumps;
}

void RunCounter::OnItem(const LifePlayer&) {
    ++items;
}

void RunCounter::OnWall(const LifePlayer&, const std::string&) {
    ++walls;
}

void RunCounter::OnDeath(const LifePlayer&) {
    deathStep = engine::Time::fixedStepCount();
}
