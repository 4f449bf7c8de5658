#pragma once
// A small CPU particle emitter. It emits `rateOverTime` particles per second
// (plus bursts) for `duration` seconds (again and again when looping); each
// particle lives `startLifetime` seconds, moves at `startSpeed` along the
// emitter's +z within a cone of `shapeAngle` degrees, and its colour runs from
// `startColor` through the colour-over-life range. It draws itself.
#include <cstdint>
#include <vector>

#include "engine/core/math/math.h"
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleBurst {
    float time = 0.0f;
    int count = 1;
    static void Describe(TypeInfo& info);
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25.0f;
    bool colorOverLifetimeEnabled = false;
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color(1, 1, 1, 0);
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    uint32_t randomSeed = 0;  ///< 0: a seed of its own per system

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    /// Emits `count` particles now.
    void Emit(int count);
    /// Advances by `t` seconds at once (restart: from time 0 with no particles).
    void Simulate(float t, bool withChildren, bool restart = false);

    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isStopped() const { return !playing_ && particles_.empty(); }
    [[nodiscard]] bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    [[nodiscard]] float time() const { return time_; }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Simulate(float dt) override;
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] int DefaultQueue() const override { return RenderQueue::Transparent; }
    bool BuildDraws(std::vector<DrawItem>& out) const override;
    [[nodiscard]] bool drawsInWorldSpace() const override {
        return simulationSpace == ParticleSystemSimulationSpace::World;
    }
    static void Describe(TypeInfo& info);

private:
    void Step(float dt);
    void EmitOne();
    float Random01();
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
};

}  // namespace engine
