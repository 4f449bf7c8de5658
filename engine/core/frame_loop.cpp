// The frame step: frame hooks, the physics-step accumulator and the update
// passes over the components in scene order.
#include <cmath>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/debug_draw.h"
#include "engine/core/coroutine.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// ------------------------------------------------------------------ hooks

int Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
    auto& list = hooks_[static_cast<int>(phase)];
    Hook h{nextHookId_++, order, std::move(fn)};
    auto pos =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& x) { return o < x.order; });
    list.insert(pos, std::move(h));
    return nextHookId_ - 1;
}

void Engine::RemoveHook(int id) {
    for (auto& list : hooks_) {
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;  // removed after the pass
    }
}

void Engine::RunHooks(Phase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) continue;
        auto fn = list[i].fn;  // a hook may add hooks
        Guarded(nullptr, "frame hook", fn);
    }
    std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

// ------------------------------------------------------------------ passes

void Engine::RebuildLists() {
    if (structureDirty_) {
        all_.clear();
        // Process-wide, so a stamp of another engine's lists never matches.
        static uint32_t lastStamp = 0;
        if (++lastStamp == 0) lastStamp = 1;  // 0 marks a component never ranked
        listsStamp_ = lastStamp;
        auto visit = [&](SceneObject* o, auto& self) -> void {
            for (auto& c : o->components()) {
                Component::State& st = c->state();
                st.sceneRank = static_cast<uint32_t>(all_.size());
                st.rankStamp = listsStamp_;
                all_.push_back(Entry{c.get(), c->id()});
            }
            for (auto& ch : o->children())
                self(ch.get(), self);
        };
        for (auto& s : scenes_)
            for (auto& root : s->roots())
                visit(root.get(), visit);
        structureDirty_ = false;
        masksDirty_ = true;
    }
    if (masksDirty_) {
        fixed_.clear();
        update_.clear();
        late_.clear();
        // Components not started yet (most of them on inactive objects) are
        // left out: a start happens only between passes and marks the masks
        // dirty, so a pass list holds every component the pass may call.
        for (const Entry& e : all_) {
            if (ObjectRegistry::Resolve(e.id) != e.c || !e.c->state().started) continue;
            uint8_t m = e.c->skipMask();
            if (!(m & Component::kFixedUpdate)) fixed_.push_back(e);
            if (!(m & Component::kUpdate)) update_.push_back(e);
            if (!(m & Component::kLateUpdate)) late_.push_back(e);
        }
        masksDirty_ = false;
    }
}

void Engine::RunPass(std::vector<Entry>& list, UpdatePass pass) {
    RebuildLists();
    // The list is not rebuilt during the pass: components added now are
    // called from the next pass, destroyed ones fail the id check.
    const uint8_t bit = pass == UpdatePass::Fixed    ? Component::kFixedUpdate
                        : pass == UpdatePass::Update ? Component::kUpdate
                                                     : Component::kLateUpdate;
    using namespace std::string_view_literals;
    const std::string_view call = pass == UpdatePass::Fixed    ? "FixedUpdate"sv
                                  : pass == UpdatePass::Update ? "Update"sv
                                                               : "LateUpdate"sv;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = list[i];
        if (ObjectRegistry::Resolve(e.id) != e.c) continue;
        Component* c = e.c;
        const Component::State& st = c->state();
        if (!st.started || !c->enabled() || st.destroyed || !c->gameObject()->activeInHierarchy()) continue;
        if (c->skipMask() & bit) continue;
        Guarded(c, call, [&] {
            switch (pass) {
                case UpdatePass::Fixed:
                    c->FixedUpdate();
                    break;
                case UpdatePass::Update:
                    c->Update();
                    break;
                case UpdatePass::Late:
                    c->LateUpdate();
                    break;
            }
        });
        if (ObjectRegistry::Resolve(e.id) == c && (c->skipMask() & bit)) masksDirty_ = true;
    }
}

void Engine::RunGizmos() {
    RebuildLists();
    const size_t n = all_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = all_[i];
        if (ObjectRegistry::Resolve(e.id) != e.c) continue;
        Component* c = e.c;
        const Component::State& st = c->state();
        if (!st.started || !c->enabled() || st.destroyed || !c->gameObject()->activeInHierarchy()) continue;
        Guarded(c, "OnDrawGizmos", [c] { c->OnDrawGizmos(); });
    }
}

void Engine::Step(float frameSeconds) {
    if (!(frameSeconds >= 0.0f) || !std::isfinite(frameSeconds)) frameSeconds = 0.0f;
    Time::unscaledDeltaTime_ = frameSeconds;
    Time::deltaTime_ = frameSeconds * Time::timeScale_;
    Time::frameCount_ += 1;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += frameSeconds;
    Time::realtime_ += frameSeconds;

    RunHooks(Phase::Input);
    RunHooks(Phase::UIEvents);
    RunPendingStarts();

    // Fixed steps from an accumulator of scaled frame time. A frame time equal
    // to the step gives exactly one step: both are the same float widened.
    const double step = static_cast<double>(Time::fixedDeltaTime_);
    accumulator_ += static_cast<double>(Time::deltaTime_);
    long long steps = 0;
    while (accumulator_ + 1e-9 >= step && steps < options_.maxStepsPerFrame) {
        accumulator_ -= step;
        if (accumulator_ < 0.0) accumulator_ = 0.0;
        ++steps;
        Time::inFixedStep_ = true;
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::fixedStepCount_ += 1;
        RunPendingStarts();
        RunPass(fixed_, UpdatePass::Fixed);
        RunHooks(Phase::PhysicsSimulate);
        RunHooks(Phase::PhysicsContacts);
        coroutines_->Resume(false, true);
        Time::inFixedStep_ = false;
    }
    if (accumulator_ + 1e-9 >= step) {
        // More than the cap: the rest of the backlog is dropped, not carried.
        accumulator_ = std::fmod(accumulator_, step);
    }
    stepsLastFrame_ = steps;

    RunPendingStarts();
    RunPass(update_, UpdatePass::Update);
    coroutines_->Resume(false, false);
    RunHooks(Phase::Tweens);
    RunPass(late_, UpdatePass::Late);
    if (DebugDraw::enabled()) RunGizmos();
    RunHooks(Phase::CameraBrain);
    RunHooks(Phase::AfterFrameSteps);
    RunDestruction();
    RunHooks(Phase::Render);
    coroutines_->Resume(true, false);
    RunHooks(Phase::EndOfFrame);
}

}  // namespace engine
