/*
 * Simulates a particle emitter on the CPU and turns its living particles into camera-facing quads.
 * Simulate(dt) feeds scaled time to Step, which ages, moves and removes particles first and then,
 * while the system is playing, emits new ones through EmitOne. Play, Stop, Pause and the long form
 * of Simulate change the playing_, paused_ and emitting_ flags that Step reads, and can reach the
 * systems on child objects too. BuildDraws and bounds read the resulting particles_ and convert
 * them to world space when they are simulated locally.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"

namespace engine {

// Copies the settings but leaves the runtime state at its defaults, so a copy starts stopped,
// without particles and with an unseeded generator. A new setting has to be added here as well as
// in Describe.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startDelay(other.startDelay),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles),
      rateOverTime(other.rateOverTime),
      bursts(other.bursts),
      shapeAngle(other.shapeAngle),
      colorOverLifetimeEnabled(other.colorOverLifetimeEnabled),
      colorOverLifetimeStart(other.colorOverLifetimeStart),
      colorOverLifetimeEnd(other.colorOverLifetimeEnd),
      simulationSpace(other.simulationSpace),
      simulationSpeed(other.simulationSpeed),
      randomSeed(other.randomSeed) {}

// Starts this system alone; the playOnAwake of a child system is not overruled by its parent.
void ParticleSystem::Awake() {
    if (playOnAwake) Play(false);
}

// Calls f on this system first, then on those found below each child object. Callbacks that call
// back into a method taking withChildren must pass false, as Simulate does with Play, or
// descendants would be visited repeatedly.
template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren || !gameObject()) return;
    for (const auto& ch : gameObject()->children())
        for (ParticleSystem* ps : ch->GetComponentsInChildren<ParticleSystem>(true))
            f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // Resuming keeps the cycle time, remaining delay and emission debt, so the system goes on
        // where it was paused.
        if (ps.paused_) {
            ps.paused_ = false;
            return;
        }
        // A system already playing is not restarted. That includes a non-looping one that has
        // finished emitting but still has living particles, as Step clears playing_ only once they
        // are gone.
        if (ps.playing_) return;
        ps.playing_ = true;
        ps.emitting_ = true;
        ps.time_ = 0.0f;
        ps.emitDebt_ = 0.0f;
        ps.delayLeft_ = ps.startDelay;
    });
}

// With StopEmitting the particles stay in particles_ and Step lets them live out their time, so
// IsAlive can remain true after isPlaying turns false. The cycle time is left as it is; the next
// Play resets it.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing_ = false;
        ps.paused_ = false;
        ps.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps.playing_) ps.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// A xorshift generator giving values from 0 up to but not including 1. A state of zero means not
// yet seeded, so seeding happens on the first draw and later changes to randomSeed have no effect
// on a running generator.
float ParticleSystem::Random01() {
    if (rng_ == 0) {
        // A seed per system that does not depend on the clock: runs replay exactly.
        rng_ =
            randomSeed != 0 ? randomSeed : 0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID() * 2654435761u);
        // Zero would stay zero through every shift and xor below, so it must never be the starting
        // state.
        if (rng_ == 0) rng_ = 1;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24; the largest
    // result is 16777215/16777216, so rounding cannot produce 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::EmitOne() {
    // At the limit the new particle is dropped, not queued, and no older one is replaced.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // A direction inside the cone around +z.
    float half = Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    float cosMax = std::cos(half);
    // Drawing z evenly between cosMax and 1 spreads directions evenly over the spherical cap,
    // where an evenly drawn angle would crowd them at the axis. At 0 degrees cosMax is 1 and the
    // direction is exactly +z; at 90 degrees it is about 0 and covers the half sphere.
    float z = 1.0f - Random01() * (1.0f - cosMax);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    float phi = Random01() * Mathf::PI * 2.0f;
    Vector3 dir(r * std::cos(phi), r * std::sin(phi), z);
    const Transform* t = transform();
    // World particles take the emitter's pose at birth and no longer follow it. Local ones stay in
    // the emitter's space until bounds and BuildDraws transform them.
    if (simulationSpace == ParticleSystemSimulationSpace::World && t) {
        p.position = t->position();
        p.velocity = t->TransformDirection(dir) * startSpeed;
    } else {
        p.velocity = dir * startSpeed;
    }
    // Step divides age by lifetime, so the lifetime has to stay above zero.
    p.lifetime = startLifetime > 0.0f ? startLifetime : 0.0001f;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

// Ageing and removal come before emission, so expired particles free their places under
// maxParticles and new ones begin at age 0 without being moved in the same step.
void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f) return;
    // Age and move the living, then emit for the time that passed.
    const Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float life = Mathf::Clamp01(p.age / p.lifetime);
        Color over = colorOverLifetimeEnabled
                         ? Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, life)
                         : Color::white();
        // Starts again from startColor each time; multiplying the previous p.color would compound
        // the fade with every step.
        p.color = startColor * over;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // A stopped system ends here, after its remaining particles have been moved and aged.
    if (!playing_ || paused_) return;
    // The delay uses up its share of the step and the rest goes to emission: with 0.01 s of delay
    // left and a step of 0.016 s, 0.006 s is emitted for.
    if (delayLeft_ > 0.0f) {
        float used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (dt <= 0.0f) return;
    }
    // Each pass covers the time up to the end of the cycle at most. At time 4.99 of a 5 s loop, a
    // 0.016 s step spends 0.01 s closing the cycle and 0.006 s in the next.
    while (dt > 0.0f && emitting_) {
        float left = duration - time_;
        float part = std::min(dt, std::max(left, 0.0f));
        float before = time_;
        time_ += part;
        // The fraction of a particle not yet due is carried over. At 10 per second and 1/60 s
        // steps the debt grows by about 0.167 per step, giving one particle roughly every sixth
        // step instead of none.
        emitDebt_ += rateOverTime * part;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        // A burst fires when its time lies after the slice's start and not after its end, so
        // adjoining slices cannot both fire it. One at time 0 has no earlier slice and needs the
        // extra test.
        for (const auto& b : bursts)
            if ((b.time > before || (b.time == 0.0f && before == 0.0f)) && b.time <= time_) n += b.count;
        Emit(n);
        dt -= part;
        if (time_ >= duration) {
            if (loop && duration > 0.0f) {
                time_ = 0.0f;
                if (part <= 0.0f) break;
            } else {
                emitting_ = false;
            }
        }
        // A slice of zero length does not reduce dt, so without this exit the loop could run
        // forever.
        if (part <= 0.0f) break;
    }
    // A finished system stops playing when its last particle dies.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Simulate(float dt) {
    Step(dt * simulationSpeed);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& ps) {
        if (restart) {
            // The flags must be cleared before the playing_ test: with paused_ still set, Play
            // would only resume and leave the old cycle time in place.
            ps.particles_.clear();
            ps.playing_ = false;
            ps.paused_ = false;
        }
        if (!ps.playing_) {
            ps.Play(false);
        }
        // Whole seconds step in frames of 1/60 so that long simulations keep their shape.
        float left = t;
        while (left > 0.0f) {
            // The last step takes what remains: 0.04 s runs as two steps of 1/60 s and one of
            // about 0.0067 s.
            float d = std::min(left, 1.0f / 60.0f);
            ps.Step(d);
            left -= d;
        }
        ps.paused_ = true;
    });
}

Bounds ParticleSystem::bounds() const {
    const Transform* t = transform();
    if (particles_.empty() || !t) return Renderer::bounds();
    bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
    auto world = [&](Vector3 p) { return local ? t->TransformPoint(p) : p; };
    // Starts at the first particle, not at the origin, which would otherwise be enclosed even when
    // no particle is near it.
    Bounds b(world(particles_[0].position), Vector3::zero());
    float maxSize = 0.0f;
    for (const auto& p : particles_) {
        b.Encapsulate(world(p.position));
        maxSize = std::max(maxSize, p.size);
    }
    // The box so far holds only particle centres; the quads reach beyond them, so it grows by the
    // largest size.
    b.Expand(maxSize);
    return b;
}

// Lets the base class append its draw items, then points those from index first onward at the
// quads built here. Items already in out are left alone.
bool ParticleSystem::BuildDraws(std::vector<DrawItem>& out) const {
    if (particles_.empty()) return false;
    size_t first = out.size();
    Renderer::BuildDraws(out);
    // One quad per particle in world space, turned to face the camera being rendered.
    RenderWorld* w = RenderWorld::Current();
    Geometry* g = w ? &w->FrameGeometry() : nullptr;
    if (g) {
        const Transform* t = transform();
        const bool local = simulationSpace == ParticleSystemSimulationSpace::Local && t;
        Vector3 right = Vector3::right(), up = Vector3::up();
        if (Camera* cam = Camera::current())
            if (const Transform* ct = cam->transform()) {
                right = ct->rotation() * Vector3::right();
                up = ct->rotation() * Vector3::up();
            }
        const size_t n = particles_.size();
        g->vertices.reserve(n * 4);
        g->uv.reserve(n * 4);
        g->colors.reserve(n * 4);
        g->indices.reserve(n * 6);
        for (const Particle& p : particles_) {
            const Vector3 c = local ? t->TransformPoint(p.position) : p.position;
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            // Indices count from the vertices already in the geometry, so each quad refers to its
            // own four corners.
            const int b = static_cast<int>(g->vertices.size());
            g->vertices.insert(g->vertices.end(), {c - r - u, c + r - u, c + r + u, c - r + u});
            g->uv.insert(g->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            g->colors.insert(g->colors.end(), {p.color, p.color, p.color, p.color});
            // Two triangles share the diagonal from corner 0 to corner 2: for b = 4 they are 4, 5,
            // 6 and 4, 6, 7.
            g->indices.insert(g->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].geometry = g;
        out[i].color = Color::white();  // each particle carries its own colour
        // The vertices are already in world space; the emitter's matrix would transform them a
        // second time.
        out[i].localToWorld = Matrix4x4::identity();
    }
    return true;
}

// ------------------------------------------------------------------ fields

void ParticleBurst::Describe(TypeInfo& info) {
    info.Field("time", &ParticleBurst::time);
    info.Field("count", &ParticleBurst::count);
}

// Covers the same settings as the copy constructor, after those of Renderer. Particles, play state
// and generator state are left out of both.
void ParticleSystem::Describe(TypeInfo& info) {
    Renderer::Describe(info);
    info.Field("duration", &ParticleSystem::duration);
    info.Field("loop", &ParticleSystem::loop);
    info.Field("playOnAwake", &ParticleSystem::playOnAwake);
    info.Field("startDelay", &ParticleSystem::startDelay);
    info.Field("startLifetime", &ParticleSystem::startLifetime);
    info.Field("startSpeed", &ParticleSystem::startSpeed);
    info.Field("startSize", &ParticleSystem::startSize);
    info.Field("startColor", &ParticleSystem::startColor);
    info.Field("gravityModifier", &ParticleSystem::gravityModifier);
    info.Field("maxParticles", &ParticleSystem::maxParticles);
    info.Field("rateOverTime", &ParticleSystem::rateOverTime);
    info.Field("bursts", &ParticleSystem::bursts);
    info.Field("shapeAngle", &ParticleSystem::shapeAngle);
    info.Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled);
    info.Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart);
    info.Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
    info.Field("simulationSpace", &ParticleSystem::simulationSpace);
    info.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
    info.Field("randomSeed", &ParticleSystem::randomSeed);
}

}  // namespace engine
