#include "app/auto_player.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/run_counter.h"
#include "engine/core/engine.h"
#include "engine/core/objects.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/settings_store.h"
#include "game/game_next_ui.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/player_info.h"
#include "game/shoot_bar_ui.h"
#include "util/random_helper.h"

namespace {
/// Below skill 1: the chance of missing an obstacle at skill 0, and the most frames a tap comes late.
constexpr float kMissAtZero = 0.5f;
constexpr int kLateAtZero = 8;
// Where the bot taps: the middle of the screen (the game reads the press, not the spot).
const engine::Vector2 kTapPoint{360.0f, 640.0f};
}  // namespace

void AutoPlayer::Tap() {
    if (!input) return;
    input->MouseDownNow(kTapPoint);
    input->Queue(engine::InputEvent::MouseUp(kTapPoint));
    tapCooldown_ = 3;
}

const std::vector<engine::SceneObject*>& AutoPlayer::Tagged(Cached& cache, const char* tag) {
    const unsigned long long epoch = engine::Engine::Get().hierarchyEpoch();
    if (cache.epoch != epoch) {
        cache.objects = engine::FindGameObjectsWithTag(tag);
        cache.epoch = epoch;
    }
    return cache.objects;
}

GameNextUI* AutoPlayer::Panel() {
    const unsigned long long epoch = engine::Engine::Get().hierarchyEpoch();
    if (panelEpoch_ != epoch) {
        panel_ = engine::FindObjectOfType<GameNextUI>();
        panelEpoch_ = epoch;
    }
    return panel_.get();
}

void AutoPlayer::Update() {
    if (tapCooldown_ > 0) --tapCooldown_;
    switch (stage_) {
        case Stage::Aim:
            Aim();
            break;
        case Stage::Launching:
            if (LifePlayer* lp = LifePlayer::instance.get(); lp && lp->gameObject()->activeInHierarchy())
                stage_ = Stage::Running;
            break;
        case Stage::Running:
            Run();
            break;
        case Stage::Dead:
            AfterDeath();
            break;
    }
}

void AutoPlayer::Aim() {
    ShootBarUI* bar = ShootBarUI::instance.get();
    if (!bar || !bar->enabled() || !bar->gameObject()->activeInHierarchy() || tapCooldown_ > 0) return;
    float best = 0.0f, worst = 0.0f;
    for (const auto& z : bar->crList) {
        best = std::max(best, z.rate);
        worst = worst == 0.0f ? z.rate : std::min(worst, z.rate);
    }
    if (aimTarget_ < 0.0f) {
        // A weaker player settles for a zone nearer the weakest, a different one each launch.
        aimTarget_ = best;
        if (skill < 1.0f) aimTarget_ = best - (1.0f - skill) * RandomHelper::Range01() * (best - worst);
    }
    float now = bar->GetChooseRate();
    // Wait for the zone aimed at; after a few sweeps take a good one anyway.
    if (now >= aimTarget_ - 1e-4f || (++aimFrames_ > 600 && now >= aimTarget_ * 0.85f)) {
        barStrength_ = now;
        aimFrames_ = 0;
        aimTarget_ = -1.0f;
        Tap();
        stage_ = Stage::Launching;
    }
}

void AutoPlayer::Run() {
    LifePlayer* lp = LifePlayer::instance.get();
    if (!lp) return;
    if (!lp->enabled()) {
        // Dead: the pay is in the record already.
        PlayerInfo* pi = PlayerInfo::instance.get();
        LevelInfoConfig* flow = LevelInfoConfig::instance.get();
        float base = lp->timeMin + lp->timePluse;
        float strength = base > 0.0f ? lp->liveTime.mMax / base : 0.0f;
        std::fprintf(out,
                     "run=%d level=%d strength=%.3f age_months=%d gen_earned=%d gen_total=%d time_level=%d "
                     "speed_level=%d jump_level=%d\n",
                     runsDone + 1, flow ? flow->info.LevelNum : 0, static_cast<double>(strength),
                     lp->GetMonthTime(), lp->getGen(), pi ? pi->genNum : 0, pi ? pi->timeLevel : 0,
                     pi ? pi->speedLevel : 0, pi ? pi->jumpLevel : 0);
        std::fflush(out);
        last_ = RunLine{};
        last_.level = flow ? flow->info.LevelNum : 0;
        last_.strength = strength;
        last_.age = lp->GetMonthTime();
        last_.genEarned = lp->getGen();
        last_.genTotal = pi ? pi->genNum : 0;
        last_.time = pi ? pi->timeLevel : 0;
        last_.speed = pi ? pi->speedLevel : 0;
        last_.jump = pi ? pi->jumpLevel : 0;
        if (counter) {
            last_.jumps = counter->jumps;
            last_.walls = counter->walls;
            last_.items = counter->items;
            last_.lifeMax = counter->lifeMax;
            if (counter->launchStep >= 0 && counter->deathStep >= counter->launchStep)
                last_.steps = counter->deathStep - counter->launchStep;
        }
        stage_ = Stage::Dead;
        deadFrames_ = 0;
        return;
    }
    if (lp->isJumping || lp->jumpTime < 1.0f || tapCooldown_ > 0 || lp->liveTime.IsColdDown()) return;
    const engine::Vector3 p = lp->transform()->position();
    // A jump clears a wall when it starts about a unit before it; a pick-up
    // hangs at the top of a jump, about three units on.
    const engine::SceneObject* ahead = nullptr;
    for (engine::SceneObject* w : Tagged(walls_, "wall")) {
        float dz = w->transform()->position().z - p.z;
        if (std::fabs(w->transform()->position().x - p.x) < 2.0f && dz > 0.4f && dz < 1.4f) ahead = w;
    }
    if (!ahead && lp->jumpTime >= 2.0f) {
        for (engine::SceneObject* it : Tagged(items_, "item")) {
            float dz = it->transform()->position().z - p.z;
            if (std::fabs(it->transform()->position().x - p.x) < 2.0f && dz > 2.4f && dz < 3.2f) ahead = it;
        }
    }
    if (ahead && GoFor(ahead)) Tap();
}

bool AutoPlayer::GoFor(const engine::SceneObject* obstacle) {
    if (skill >= 1.0f) return true;
    if (obstacle != decided_) {
        decided_ = obstacle;
        missThis_ = RandomHelper::GetRandomBool(kMissAtZero * (1.0f - skill));
        lateFrames_ = RandomHelper::RangeInt(0, static_cast<int>(std::lround(kLateAtZero * (1.0f - skill))));
    }
    if (missThis_) return false;
    // Late: the obstacle may have passed the spot where a jump clears it by the time the tap comes.
    if (lateFrames_ > 0) {
        --lateFrames_;
        return false;
    }
    missThis_ = true;  // one tap per obstacle
    return true;
}

void AutoPlayer::AfterDeath() {
    GameNextUI* panel = Panel();
    if (!panel) {
        if (++deadFrames_ > 60 * 30) {
            std::fprintf(out, "autoplay: the result panel never showed; stopping\n");
            engine::Application::Quit();
        }
        return;
    }
    // The purchases and the press of next are made in one frame: stored as one
    // batch (one commit to disk instead of one per button; a crash before it
    // keeps the state of the result screen, points unspent).
    {
        engine::SettingsBatch batch(engine::PlayerPrefs::Store());
        BuyUpgrades();
        ++runsDone;
        // Next is pressed after the last run too, so that a later invocation goes on from the next level.
        panel->ClickNext();
    }
    WriteStats();
    stage_ = Stage::Aim;
    if (runsDone >= runsWanted) engine::Application::Quit();
}

void AutoPlayer::BuyUpgrades() {
    // A weaker player sometimes saves its points instead.
    if (skill < 1.0f && !RandomHelper::GetRandomBool(skill)) return;
    // Cheapest affordable upgrade first, as long as points last.
    if (PlayerInfo* pi = PlayerInfo::instance.get()) {
        for (int guard = 0; guard < 100; ++guard) {
            int levels[3] = {pi->timeLevel, pi->speedLevel, pi->jumpLevel};
            int bestType = 0, bestCost = 0;
            for (int t = 1; t <= 3; ++t) {
                int cost = pi->GetNeedExp(levels[t - 1] + 1);
                if (cost <= pi->genNum && (bestType == 0 || cost < bestCost)) {
                    bestType = t;
                    bestCost = cost;
                }
            }
            if (bestType == 0) break;
            pi->CheckLevelUP(bestType);
        }
    }
}

void AutoPlayer::WriteStats() {
    if (!stats) return;
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    nlohmann::ordered_json line;
    line["run"] = runsDone;
    line["skill"] = rounded(skill);
    line["seed"] = seed;
    line["level"] = last_.level;
    line["strength"] = rounded(last_.strength);
    line["age_months"] = last_.age;
    line["gen_earned"] = last_.genEarned;
    line["gen_total"] = last_.genTotal;
    line["time_level"] = last_.time;
    line["speed_level"] = last_.speed;
    line["jump_level"] = last_.jump;
    line["life_seconds"] = rounded(last_.lifeMax);
    line["life_steps"] = last_.steps;
    line["jumps_used"] = last_.jumps;
    line["walls_hit"] = last_.walls;
    line["pickups"] = last_.items;
    // The store after the result screen: purchases made, the next level stored.
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    if (engine::SettingsStore* s = engine::PlayerPrefs::Store()) {
        for (const engine::StoredValue& v : s->Entries()) {
            switch (v.kind) {
                case engine::StoredValue::Kind::Int:
                    store[v.key] = v.number;
                    break;
                case engine::StoredValue::Kind::Float:
                    store[v.key] = static_cast<double>(v.real);
                    break;
                case engine::StoredValue::Kind::String:
                    store[v.key] = v.text;
                    break;
            }
        }
    }
    line["store"] = std::move(store);
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fputs(text.c_str(), stats);
    std::fflush(stats);
}
