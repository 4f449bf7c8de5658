// Wrapper cost of the physics module: our ray cast, trigger scan and fixed
// step against the raw Bullet calls on the same world and seed. Each *Ratio
// benchmark interleaves both sides on one world (so both see the same state)
// and reports ours / raw; the goals are 1.2 for queries and scans, 1.1 for
// the step. Steps and scans change the world, so they are only compared
// interleaved.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <random>
#include <unordered_set>
#include <vector>

#include "engine/physics/bullet_types.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/test_world.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

/// A level-like world: static boxes (walls and markers on a road), static
/// triggers (pick-ups), kinematic runners that move every step, and dynamic
/// crates falling onto the ground.
struct Scene {
    testing::TestWorld world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> runners;
    std::vector<Rigidbody*> crates;
    std::vector<Vector3> crateStart;
    std::vector<std::pair<Vector3, Vector3>> rays;
    std::mt19937 rng{42};

    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    explicit Scene(int statics = 400, int triggers = 200, int runnerCount = 20, int crateCount = 150) {
        physics = PhysicsWorld::Current();
        SceneObject* ground = world.Create("ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        for (int i = 0; i < statics; ++i) {
            SceneObject* o = world.Create("wall");
            o->layer = i % 3 == 0 ? LayerMask::NameToLayer("wall") : 0;
            o->transform()->SetPosition({U(-40, 40), U(0.5f, 3), U(-40, 40)});
            o->AddComponent<BoxCollider>()->SetSize({U(0.5f, 2), U(0.5f, 2), U(0.5f, 2)});
        }
        std::vector<Vector3> items;
        for (int i = 0; i < triggers; ++i) {
            SceneObject* o = world.Create("item");
            items.push_back({U(-40, 40), U(0.5f, 2), U(-40, 40)});
            o->transform()->SetPosition(items.back());
            auto* c = o->AddComponent<SphereCollider>();
            c->SetRadius(U(0.5f, 1.5f));
            c->SetIsTrigger(true);
        }
        for (int i = 0; i < runnerCount; ++i) {
            // Each runner starts inside a pick-up: the scans have pairs to report.
            SceneObject* o = world.Create("runner");
            o->transform()->SetPosition(items[static_cast<size_t>(i) % items.size()]);
            o->AddComponent<BoxCollider>();
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            runners.push_back(rb);
        }
        for (int i = 0; i < crateCount; ++i) {
            SceneObject* o = world.Create("crate");
            Vector3 p{U(-20, 20), U(4, 30), U(-20, 20)};
            o->transform()->SetPosition(p);
            o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
            crates.push_back(o->AddComponent<Rigidbody>());
            crateStart.push_back(p);
        }
        for (int i = 0; i < 256; ++i)
            rays.emplace_back(Vector3{U(-40, 40), U(0.5f, 3), U(-40, 40)},
                              Vector3{U(-1, 1), U(-0.2f, 0.2f), U(-1, 1)}.normalized());
        physics->Simulate(0.02f);  // contacts for the trigger scans
    }

    void ResetCrates() {
        for (size_t i = 0; i < crates.size(); ++i) {
            crates[i]->transform()->SetPosition(crateStart[i]);
            crates[i]->SetVelocity(Vector3::zero());
            crates[i]->WakeUp();
        }
    }
};

// ------------------------------------------------------------------ ray casts

int RaysOurs(Scene& s) {
    int hits = 0;
    RaycastHit hit;
    for (auto& [o, d] : s.rays)
        hits += Physics::Raycast(o, d, hit, 50.0f) ? 1 : 0;
    return hits;
}

int RaysRaw(Scene& s) {
    int hits = 0;
    btDiscreteDynamicsWorld* w = s.physics->bullet();
    for (auto& [o, d] : s.rays) {
        btVector3 from(o.x, o.y, o.z);
        btVector3 to = from + btVector3(d.x, d.y, d.z) * 50.0f;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w->rayTest(from, to, cb);
        if (cb.hasHit()) {
            ++hits;
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    return hits;
}

void BM_RaycastOurs(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        benchmark::DoNotOptimize(RaysOurs(s));
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_RaycastOurs);

void BM_RaycastRaw(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        benchmark::DoNotOptimize(RaysRaw(s));
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_RaycastRaw);

// ------------------------------------------------------------------ trigger scan

/// What a program on bare Bullet does for trigger calls: walk the manifolds,
/// collect the touching pairs, and diff them against the last step's.
struct RawTriggerScan {
    struct Key {
        const void* a;
        const void* b;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b);
        }
    };
    std::unordered_set<Key, Hash> last, now;
    int events = 0;
    void Run(btDiscreteDynamicsWorld* w) {
        now.clear();
        btDispatcher* d = w->getDispatcher();
        for (int i = 0; i < d->getNumManifolds(); ++i) {
            btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                if (m->getContactPoint(j).getDistance() > 1e-4f) continue;
                const void* a = m->getBody0();
                const void* b = m->getBody1();
                if (b < a) std::swap(a, b);
                if (now.insert({a, b}).second) events += last.count({a, b}) ? 1 : 2;  // stay or enter
                break;
            }
        }
        for (const Key& k : last)
            if (!now.count(k)) ++events;  // exit
        last.swap(now);
    }
};

// ------------------------------------------------------------------ fixed step

void MoveRunnersOurs(Scene& s, int step) {
    for (size_t i = 0; i < s.runners.size(); ++i) {
        Transform* t = s.runners[i]->transform();
        t->SetPosition(t->position() + Vector3(0, 0, (step / 200) % 2 ? -0.1f : 0.1f));
    }
}

void MoveRunnersRaw(Scene& s, int step) {
    // The same move, written straight into Bullet as a bare program would.
    for (Rigidbody* rb : s.runners) {
        btRigidBody* b = rb->body()->body.get();
        Vector3 p = rb->position() + Vector3(0, 0, (step / 200) % 2 ? -0.1f : 0.1f);
        b->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
}

// ------------------------------------------------------------------ ratios

/// Interleaves ours and raw on one world so both see the same state; reports
/// the mean time of each and their ratio.
template <class Ours, class Raw, class Between>
void Ratio(benchmark::State& state, Scene& /*s*/, Ours ours, Raw raw, Between between) {
    double tOurs = 0, tRaw = 0;
    long n = 0;
    for (auto _ : state) {
        between(n);
        auto a = Clock::now();
        ours();
        auto b = Clock::now();
        between(n);
        auto c = Clock::now();
        raw();
        auto d = Clock::now();
        tOurs += std::chrono::duration<double, std::nano>(b - a).count();
        tRaw += std::chrono::duration<double, std::nano>(d - c).count();
        ++n;
    }
    state.counters["ours_us"] = tOurs / static_cast<double>(n) / 1000.0;
    state.counters["raw_us"] = tRaw / static_cast<double>(n) / 1000.0;
    state.counters["ratio"] = tOurs / tRaw;
}

void BM_RaycastRatio(benchmark::State& state) {
    Scene s;
    Ratio(
        state, s, [&] { benchmark::DoNotOptimize(RaysOurs(s)); },
        [&] { benchmark::DoNotOptimize(RaysRaw(s)); }, [](long) {});
}
BENCHMARK(BM_RaycastRatio)->Iterations(4000);

void BM_TriggerScanRatio(benchmark::State& state) {
    Scene s;
    RawTriggerScan raw;
    Ratio(
        state, s, [&] { benchmark::DoNotOptimize(s.physics->ScanContacts()); },
        [&] { raw.Run(s.physics->bullet()); }, [](long) {});
}
BENCHMARK(BM_TriggerScanRatio)->Iterations(20000);

/// The scan plus the calls to every component of both objects of each pair
/// (what the contacts hook costs; bare Bullet has no counterpart).
void BM_TriggerScanAndCallsOurs(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        s.physics->DispatchContacts();
    state.counters["pairs"] = static_cast<double>(s.physics->ScanContacts());
}
BENCHMARK(BM_TriggerScanAndCallsOurs);

void BM_SimulateRatio(benchmark::State& state) {
    Scene s;
    int step = 0;
    bool oursTurn = true;
    Ratio(
        state, s, [&] { s.physics->Simulate(0.02f); },
        [&] { s.physics->bullet()->stepSimulation(0.02f, 0, 0.02f); },
        [&](long) {
            // Untimed: reset the crates now and then so they keep falling; move the runners.
            if (oursTurn && ++step % 150 == 0) {
                s.ResetCrates();
                s.physics->SyncTransforms();
            }
            if (oursTurn) {
                MoveRunnersOurs(s, step);
            } else {
                MoveRunnersRaw(s, step);
            }
            oursTurn = !oursTurn;
        });
}
BENCHMARK(BM_SimulateRatio)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
