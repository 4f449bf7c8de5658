#pragma once
// The whole game on the shipped resources, in one test world: every type
// registered as the program does, the game scene loaded, the analytics hook
// replaced by its recording double, the trace written to memory. Frames are
// 0.02 s, one physics step each, as with `--frame-time 0.02`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/run_tracer.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/render_world.h"
#include "engine/testing/test_world.h"
#include "game/life_player.h"
#include "game/publisher_analytics.h"
#include "util/random_helper.h"

namespace e2e {

/// One line of the trace: its kind ("step", "launch", "tap", ...) and its key=value fields.
struct TraceLine {
    std::string kind;
    std::map<std::string, std::string> fields;

    [[nodiscard]] bool Has(const std::string& k) const { return fields.count(k) != 0; }
    [[nodiscard]] const std::string& S(const std::string& k) const {
        static const std::string none;
        auto it = fields.find(k);
        return it == fields.end() ? none : it->second;
    }
    /// The printed float, read back to the very float it was (%.9g round-trips).
    [[nodiscard]] float F(const std::string& k) const { return std::strtof(S(k).c_str(), nullptr); }
    [[nodiscard]] long long I(const std::string& k) const { return std::strtoll(S(k).c_str(), nullptr, 10); }
};

inline std::vector<TraceLine> ParseTrace(const std::string& text) {
    std::vector<TraceLine> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string w;
        TraceLine t;
        while (words >> w) {
            const size_t eq = w.find('=');
            if (eq == std::string::npos) {
                t.kind = w;  // "launch", "tap", ... (a step line starts with step=)
            } else {
                if (t.kind.empty() && w.compare(0, eq, "step") == 0) t.kind = "step";
                t.fields[w.substr(0, eq)] = w.substr(eq + 1);
            }
        }
        if (!t.kind.empty()) out.push_back(std::move(t));
    }
    return out;
}

/// A trace written to memory.
class MemoryTrace {
public:
    MemoryTrace() : file_(open_memstream(&buf_, &size_)) {}
    ~MemoryTrace() {
        tracer_.reset();
        if (file_) std::fclose(file_);
        std::free(buf_);
    }
    MemoryTrace(const MemoryTrace&) = delete;
    MemoryTrace& operator=(const MemoryTrace&) = delete;

    void Install(engine::Engine& e) { tracer_ = RunTracer::Install(e, file_); }
    void Stop() { tracer_.reset(); }
    [[nodiscard]] std::string Text() {
        std::fflush(file_);
        return std::string(buf_ ? buf_ : "", size_);
    }
    [[nodiscard]] std::vector<TraceLine> Lines() { return ParseTrace(Text()); }
    [[nodiscard]] RunTracer* tracer() const { return tracer_.get(); }

private:
    char* buf_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
    std::unique_ptr<RunTracer> tracer_;
};

/// The game world: a fresh engine with the shipped resources.
class GameWorld {
public:
    explicit GameWorld(int seed) {
        RegisterAllTypes();
        auto rec = std::make_shared<RecordingPublisherAnalytics>();
        analytics = rec.get();
        world.engine().SetService<PublisherAnalytics>(rec);
        // Nobody looks at these frames (as in the headless program).
        if (auto* rw = world.engine().GetService<engine::RenderWorld>()) rw->drawCameras = false;
        RandomHelper::SetSeed(seed);
        trace.Install(world.engine());
    }

    /// Loads the game scene as the program does at start.
    bool Start() { return engine::SceneManager::LoadScene("Game"); }
    void Step(int frames = 1) { world.Step(frames); }
    /// Steps until `done` holds (checked after each frame); false when `maxFrames` ran out first.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            world.Step(1);
            if (done()) return true;
        }
        return false;
    }
    /// The primary pointer pressed on the next frame (released one later).
    void Tap() { world.input().TapNow(engine::Vector2(360.0f, 640.0f)); }

    static engine::SceneObject* CanvasChild(const char* path) {
        engine::SceneObject* canvas = engine::Engine::Get().FindActive("Canvas");
        if (!canvas) return nullptr;
        engine::Transform* t = canvas->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    engine::testing::TestWorld world;
    RecordingPublisherAnalytics* analytics = nullptr;
    MemoryTrace trace;
};

}  // namespace e2e
