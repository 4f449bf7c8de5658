// Cost of the render module's frame on the null backend: traversal of the
// enabled renderers, culling against the camera, sorting and building the
// draw list, against a plain loop that computes the same world matrices from
// flat arrays. The scene is N cubes with 4 shared materials under 10 moving
// parents (so world matrices are recomputed each frame, as in a running
// level); a fifth of the cubes lie outside the view.
//
// Counters: draws (items handed to the backend), draws_per_material, and
// material_runs (changes of material along the drawn order: the draw calls
// a batching backend could not merge).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

constexpr int kParents = 10;
constexpr int kMaterials = 4;

struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int parent;  ///< index into the parents, -1 for a parent itself
};

struct RenderScene {
    testing::TestWorld world;
    RenderWorld* render = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<Transform*> parents;
    std::vector<Placement> parentPlacements, childPlacements;
    std::mt19937 rng{7};
    int frame = 0;

    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    explicit RenderScene(int n) {
        render = RenderWorld::Current();
        SceneObject* cam = world.Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -80});
        camera = cam->AddComponent<Camera>();
        const char* shaders[kMaterials] = {"Standard", "Custom/RimLight", "Unlit/Color", "Unlit/Transparent"};
        for (const char* s : shaders)
            materials.push_back(std::make_unique<Material>(Shader::Find(s)));
        for (int p = 0; p < kParents; ++p) {
            SceneObject* o = world.Create("group");
            Placement pl{
                {U(-10, 10), U(-10, 10), U(0, 20)}, Quaternion::Euler({0, U(0, 90), 0}), Vector3::one(), -1};
            o->transform()->SetLocalPosition(pl.position);
            o->transform()->SetLocalRotation(pl.rotation);
            parents.push_back(o->transform());
            parentPlacements.push_back(pl);
        }
        Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
        for (int i = 0; i < n; ++i) {
            int p = i % kParents;
            bool outside = i % 5 == 4;
            Placement pl{{U(-25, 25) + (outside ? 400.0f : 0.0f), U(-25, 25), U(-20, 20)},
                         Quaternion::Euler({U(0, 360), U(0, 360), 0}),
                         Vector3::one() * U(0.5f, 1.5f),
                         p};
            SceneObject* o = world.Create("cube", parents[static_cast<size_t>(p)]->gameObject());
            Transform* t = o->transform();
            t->SetLocalPosition(pl.position);
            t->SetLocalRotation(pl.rotation);
            t->SetLocalScale(pl.scale);
            o->AddComponent<MeshFilter>()->sharedMesh = cube;
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(
                materials[static_cast<size_t>(i % kMaterials)].get());
            childPlacements.push_back(pl);
        }
        world.Step();  // starts and a first frame
    }

    // The parents sway a little every frame: every world matrix is stale.
    void MoveParents() {
        ++frame;
        for (size_t p = 0; p < parents.size(); ++p) {
            parentPlacements[p].position.x += (frame % 2 ? 0.01f : -0.01f);
            parents[p]->SetLocalPosition(parentPlacements[p].position);
        }
    }
};

void BM_NullRenderPass(benchmark::State& state) {
    RenderScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.MoveParents();
        s.render->RenderFrame();
        s.render->FinishFrame();
    }
    const RenderStats& st = s.render->nullBackend()->stats();
    int draws = st.lastFrameDrawCount();
    state.counters["draws"] = draws;
    state.counters["draws_per_material"] = static_cast<double>(draws) / kMaterials;
    // Material changes along the drawn order (what a batching backend would still issue).
    std::vector<DrawItem> list = s.render->CollectDrawList(s.camera);
    int runs = 0;
    const Material* last = nullptr;
    for (const DrawItem& d : list) {
        if (d.material != last) ++runs;
        last = d.material;
    }
    state.counters["material_runs"] = runs;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NullRenderPass)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The floor: the same world matrices (parent TRS times child TRS) from flat arrays.
void BM_PlainMatrixLoop(benchmark::State& state) {
    RenderScene s(static_cast<int>(state.range(0)));
    std::vector<Matrix4x4> parentM(kParents), out(s.childPlacements.size());
    for (auto _ : state) {
        s.MoveParents();
        for (size_t p = 0; p < s.parentPlacements.size(); ++p) {
            const Placement& pl = s.parentPlacements[p];
            parentM[p] = Matrix4x4::TRS(pl.position, pl.rotation, pl.scale);
        }
        for (size_t i = 0; i < s.childPlacements.size(); ++i) {
            const Placement& pl = s.childPlacements[i];
            out[i] =
                parentM[static_cast<size_t>(pl.parent)] * Matrix4x4::TRS(pl.position, pl.rotation, pl.scale);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainMatrixLoop)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_NullRenderPass/1000", "BM_PlainMatrixLoop/1000"},
                                 {"BM_NullRenderPass/5000", "BM_PlainMatrixLoop/5000"}});
}
