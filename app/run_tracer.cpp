#include "app/run_tracer.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/event_dispacher.h"
#include "game/life_player.h"

namespace {

/// After the physics module's contact dispatch (order 0) and anything else there.
constexpr int kAfterContacts = 1000000;

/// %.9g: nine significant digits tell any two floats apart.
std::string G(float v) {
    return fmt::format("{:.9g}", static_cast<double>(v));
}

}  // namespace

std::unique_ptr<RunTracer> RunTracer::Install(engine::Engine& engine, std::FILE* out) {
    std::unique_ptr<RunTracer> tracer(new RunTracer(engine, out));
    RunTracer* raw = tracer.get();
    // The engine only points at the tracer (an empty owner): the caller's handle decides its life.
    engine.SetService<RunObserver>(std::shared_ptr<RunObserver>(std::shared_ptr<void>(), raw));
    tracer->hookId_ = engine.AddHook(
        engine::Phase::PhysicsContacts, [raw] { raw->EndOfStep(); }, kAfterContacts);
    EventDispacher::GetInstance().SetSendObserver([raw](std::string_view name) {
        raw->Line(fmt::format("event step={} name={}", raw->CurrentStep(), name));
    });
    return tracer;
}

RunTracer::RunTracer(engine::Engine& engine, std::FILE* out) : engine_(&engine), out_(out) {
    base_ = engine::Time::fixedStepCount();
}

RunTracer::~RunTracer() {
    EventDispacher::GetInstance().SetSendObserver(nullptr);
    // Unhook from the engine unless it has gone already (then nothing can call us).
    if (engine::Engine::Current() == engine_) {
        engine_->RemoveHook(hookId_);
        if (engine_->GetService<RunObserver>() == this) engine_->SetService<RunObserver>(nullptr);
    }
}

long long RunTracer::CurrentStep() {
    // Count from the start of the scene now active: the game scene, once the
    // start scenes before it (a splash, a title) have given way. The scene is
    // active before its objects are created, so what the level flow sends on
    // creation already counts as step 0.
    engine::Scene* scene = engine_->activeScene();
    if (scene != sceneSeen_ || scene->name != sceneName_) {
        sceneSeen_ = scene;
        sceneName_ = scene->name;
        base_ = engine::Time::fixedStepCount();
    }
    return engine::Time::fixedStepCount() - base_;
}

void RunTracer::Line(const std::string& text) {
    if (!out_) return;
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    ++lines_;
}

void RunTracer::EndOfStep() {
    const long long step = CurrentStep();
    LifePlayer* runner = runner_.get();
    if (!runner) return;  // no run under way (or its level was destroyed)
    const engine::Vector3 p = runner->transform()->position();
    Line(fmt::format("step={} y={} z={} life={} jumps={} bonus={} speed={} jumping={} up={}", step, G(p.y),
                     G(p.z), G(runner->liveTime.mLeft), G(runner->jumpTime), G(runner->moveSpeedPluse),
                     G(runner->moveSPeed), runner->isJumping ? 1 : 0, G(runner->upSign)));
    if (deathStep_ >= 0) {
        runner_.reset();
        deathStep_ = -1;
    }
}

void RunTracer::OnLaunch(const LifePlayer& runner, float shootRate) {
    runner_ = engine::Ref<LifePlayer>(const_cast<LifePlayer*>(&runner));
    deathStep_ = -1;
    const engine::Vector3 p = runner.transform()->position();
    Line(fmt::format("launch step={} strength={} life_max={} jumps={} speed={} y={} z={}", CurrentStep(),
                     G(shootRate), G(runner.liveTime.mMax), G(runner.jumpTime), G(runner.moveSPeed), G(p.y),
                     G(p.z)));
}

void RunTracer::OnTap(const LifePlayer&, bool accepted) {
    Line(fmt::format("tap step={} accepted={}", CurrentStep(), accepted ? 1 : 0));
}

void RunTracer::OnItem(const LifePlayer&) {
    Line(fmt::format("item step={}", CurrentStep()));
}

void RunTracer::OnWall(const LifePlayer&, const std::string& wallName) {
    Line(fmt::format("wall step={} name={}", CurrentStep(), wallName));
}

void RunTracer::OnModel(const LifePlayer&, int type) {
    Line(fmt::format("model step={} type={}", CurrentStep(), type));
}

void RunTracer::OnDeath(const LifePlayer& runner) {
    deathStep_ = CurrentStep();
    Line(fmt::format("death step={} year={} month={} gen={}", deathStep_, runner.GetYear(), runner.GetMonth(),
                     runner.getGen()));
}
