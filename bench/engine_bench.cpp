// Engine costs against plain baselines measured in the same run.
//   BM_FrameStep/N     one frame of N objects whose component moves its transform and reads it back
//   BM_PlainLoop/N     the same arithmetic over a plain array of structs (the baseline)
//   BM_Instantiate*    a 15-object template: from the parsed prototype, from JSON text, in code,
//                      and the JSON parse alone; "allocs_per_instance" counts global allocations
//   BM_UnloadRoots/N   unloading a scene of N root objects (a transform and one component each)
//   BM_FreePlain/N     freeing N plain heap objects of the same size (the baseline)
//   BM_ObjectMemory    live heap bytes per empty object with a transform and one component,
//                      after a frame (the engine's lists included; pooled blocks at their slot size)
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "bench_alloc.h"
#include "bench_ratio.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_info_impl.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class Mover : public Behaviour {
public:
    Vector3 velocity{0.01f, 0.0f, 0.02f};
    float sink = 0.0f;
    void Update() override {
        Transform* t = transform();
        t->SetLocalPosition(t->localPosition() + velocity);
        sink += t->position().z;
    }
    static void Describe(TypeInfo& i) { i.Field("velocity", &Mover::velocity); }
};

struct PlainObject {
    Vector3 position;
    Vector3 velocity{0.01f, 0.0f, 0.02f};
    Matrix4x4 world;
    float sink = 0.0f;
};

// The core frame loop alone: a bare engine with no modules installed.
void BM_FrameStep(benchmark::State& state) {
    Engine eng;
    eng.CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("o" + std::to_string(i))->AddComponent<Mover>();
    eng.Step(0.02f);  // starts
    for (auto _ : state) eng.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same objects in the test world, with every module installed (physics
// sync, render and UI passes, animation, audio) and null backends.
void BM_FrameStepAllModules(benchmark::State& state) {
    engine::testing::TestWorld world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.Create("o" + std::to_string(i))->AddComponent<Mover>();
    world.Step();
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStepAllModules)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<PlainObject> objs(static_cast<size_t>(n));
    for (auto _ : state) {
        for (auto& o : objs) {
            o.position += o.velocity;
            o.world = Matrix4x4::TRS(o.position, Quaternion::identity(), Vector3::one());
            o.sink += o.world.GetPosition().z;
        }
        benchmark::DoNotOptimize(objs.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

std::string FifteenObjectTemplate() {
    nlohmann::json root = {{"name", "Level"}, {"components", {{{"type", "Mover"}, {"velocity", {1, 0, 0}}}}}};
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 7; ++i) {
        nlohmann::json child = {{"name", "c" + std::to_string(i)},
                                {"position", {i, 0, 1.5 * i}},
                                {"components", {{{"type", "Mover"}, {"velocity", {0, 1, 0}}}}},
                                {"children", {{{"name", "leaf"}, {"components", {{{"type", "Mover"}}}}}}}};
        children.push_back(child);
    }
    root["children"] = children;
    return nlohmann::json{{"kind", "template"}, {"root", root}}.dump();
}

struct TemplateFixture {
    engine::testing::TestWorld world;
    std::string text = FifteenObjectTemplate();
    Template tpl;
    TemplateFixture() {
        TypeRegistry::Register<Mover>("Mover");
        auto r = BuildTemplateFromText("bench.json", text);
        tpl.SetRoot(std::move(r.root));
    }
};

void DestroyAll(Engine& eng, std::vector<SceneObject*>& made) {
    for (SceneObject* o : made)
        eng.DestroyImmediate(o);
    made.clear();
}

void ReportAllocsPerInstance(benchmark::State& state, long long allocs) {
    state.counters["allocs_per_instance"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() ? state.iterations() : 1);
}

void BM_InstantiateFromPrototype(benchmark::State& state) {
    TemplateFixture f;
    std::vector<SceneObject*> made;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::g_allocs;
        made.push_back(Instantiate(&f.tpl));
        allocs += bench::g_allocs - before;
        if (made.size() == 256) {
            state.PauseTiming();
            DestroyAll(f.world.engine(), made);
            state.ResumeTiming();
        }
    }
    DestroyAll(f.world.engine(), made);
    ReportAllocsPerInstance(state, allocs);
}
BENCHMARK(BM_InstantiateFromPrototype)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFromJsonText(benchmark::State& state) {
    TemplateFixture f;
    std::vector<SceneObject*> made;
    for (auto _ : state) {
        auto r = BuildTemplateFromText("bench.json", f.text);
        made.push_back(SceneObject::Adopt(std::move(r.root), nullptr, f.world.engine().activeScene()));
        f.world.engine().NotifyCreated(made.back());
        if (made.size() == 256) {
            state.PauseTiming();
            DestroyAll(f.world.engine(), made);
            state.ResumeTiming();
        }
    }
    DestroyAll(f.world.engine(), made);
}
BENCHMARK(BM_InstantiateFromJsonText)->Unit(benchmark::kMicrosecond);

void BM_BuildInCode(benchmark::State& state) {
    TemplateFixture f;
    std::vector<SceneObject*> made;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::g_allocs;
        SceneObject* root = SceneObject::Create("Level");
        root->AddComponent<Mover>()->velocity = {1, 0, 0};
        for (int i = 0; i < 7; ++i) {
            SceneObject* c = SceneObject::Create("c" + std::to_string(i), root->transform());
            c->transform()->SetLocalPosition({static_cast<float>(i), 0, 1.5f * static_cast<float>(i)});
            c->AddComponent<Mover>()->velocity = {0, 1, 0};
            SceneObject::Create("leaf", c->transform())->AddComponent<Mover>();
        }
        made.push_back(root);
        allocs += bench::g_allocs - before;
        if (made.size() == 256) {
            state.PauseTiming();
            DestroyAll(f.world.engine(), made);
            state.ResumeTiming();
        }
    }
    DestroyAll(f.world.engine(), made);
    ReportAllocsPerInstance(state, allocs);
}
BENCHMARK(BM_BuildInCode)->Unit(benchmark::kMicrosecond);

void BM_JsonParseOnly(benchmark::State& state) {
    std::string text = FifteenObjectTemplate();
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMicrosecond);

class Empty : public Behaviour {};

// A scene of N roots that has run a frame (made with the timer stopped), then its unload.
// The frame starts the components, as in a game, so that the engine's list of pending
// Starts does not grow by N every iteration.
void BM_UnloadRoots(benchmark::State& state) {
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = eng.CreateScene("Unload");
        eng.SetActiveScene(scene);
        for (int i = 0; i < n; ++i)
            SceneObject::Create("o")->AddComponent<Empty>();
        eng.Step(0.02f);
        state.ResumeTiming();
        eng.UnloadScene(scene);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnloadRoots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One heap block per object, as large as a scene object, its transform and its component together.
constexpr size_t kObjectBytes = sizeof(SceneObject) + sizeof(Transform) + sizeof(Empty);
struct PlainNode {
    virtual ~PlainNode() = default;
    unsigned char bytes[kObjectBytes - sizeof(void*)] = {};
};

void BM_FreePlain(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<PlainNode*> nodes;
    nodes.reserve(n);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < n; ++i)
            nodes.push_back(new PlainNode());  // NOLINT: the baseline frees by hand
        state.ResumeTiming();
        for (PlainNode* p : nodes)
            delete p;  // NOLINT
        benchmark::DoNotOptimize(nodes.data());
        nodes.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                             static_cast<double>(n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreePlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ObjectMemory(benchmark::State& state) {
    constexpr int kCount = 10000;
    Engine eng;
    eng.CreateScene("Memory");
    eng.Step(0.02f);
    double perObject = 0.0;
    for (auto _ : state) {
        bench::g_trackBytes = true;
        const long long before = bench::g_liveBytes;
        const auto slabsBefore = static_cast<long long>(ObjectPool::SlabBytes());
        const auto pooledBefore = static_cast<long long>(ObjectPool::LiveBytes());
        for (int i = 0; i < kCount; ++i)
            SceneObject::Create("o")->AddComponent<Empty>();
        eng.Step(0.02f);  // the frame lists
        // Pooled blocks count at their slot size; the slabs they come from are not counted twice.
        const long long heap = bench::g_liveBytes - before - (static_cast<long long>(ObjectPool::SlabBytes()) - slabsBefore);
        const long long pooled = static_cast<long long>(ObjectPool::LiveBytes()) - pooledBefore;
        perObject = static_cast<double>(heap + pooled) / kCount;
        bench::g_trackBytes = false;
        state.PauseTiming();
        eng.UnloadScene(eng.activeScene());
        eng.CreateScene("Memory");
        eng.Step(0.02f);
        state.ResumeTiming();
    }
    state.counters["bytes_per_object"] = perObject;
    state.counters["sizeof_object_transform_component"] = static_cast<double>(kObjectBytes);
}
BENCHMARK(BM_ObjectMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_FrameStep/1000", "BM_PlainLoop/1000"},
                                 {"BM_FrameStepAllModules/1000", "BM_PlainLoop/1000"},
                                 {"BM_FrameStepAllModules/10000", "BM_PlainLoop/10000"},
                                 {"BM_FrameStep/10000", "BM_PlainLoop/10000"},
                                 {"BM_FrameStep/100000", "BM_PlainLoop/100000"},
                                 {"BM_UnloadRoots/1000", "BM_FreePlain/1000"},
                                 {"BM_UnloadRoots/10000", "BM_FreePlain/10000"},
                                 {"BM_UnloadRoots/100000", "BM_FreePlain/100000"},
                                 {"BM_InstantiateFromPrototype", "BM_BuildInCode"},
                                 {"BM_InstantiateFromJsonText", "BM_BuildInCode"},
                                 {"BM_InstantiateFromPrototype", "BM_JsonParseOnly"},
                                 {"BM_InstantiateFromJsonText", "BM_JsonParseOnly"}});
}
