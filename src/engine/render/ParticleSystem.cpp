/*
 * Runs a particle effect in time steps: Update, or Simulate directly, feeds seconds to Advance,
 * which ages the live particles and then emits new ones through Emit and SpawnOne. Three flags
 * steer this: paused_ holds back Update only, emitting_ lets the cycle clock run, and playing_ can
 * outlast emission until the last particle dies. Play rewinds the clock, delay, carry and burst
 * counts that Advance then consumes. The Current* methods and WorldPosition derive the drawn
 * values on demand and change nothing.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// With constants 2 and 6, multiplier 2 and r = 0.25, the result is (2 + 4 * 0.25) * 2 = 6.
float MinMaxCurve::Evaluate(float r) const {
    float v = mode == Mode::Constant ? constant : constantMin + (constantMax - constantMin) * r;
    return v * multiplier;
}

float MinMaxCurve::Max() const {
    return (mode == Mode::Constant ? constant : std::max(constantMin, constantMax)) * multiplier;
}

Color MinMaxGradient::Evaluate(float r) const {
    return mode == Mode::Color ? color : Color::LerpUnclamped(colorMin, colorMax, r);
}

float ParticleSystem::Rand01() {
    return Random::Named("particles").Value();
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject())
        return {this};
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    // The caller's own system must be in the list even when the search did not return it.
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // A paused system only resumes, keeping its clock, carry and burst counts. One that is
        // already emitting is left alone, so repeated calls do not restart it.
        if (ps->paused_) {
            ps->paused_ = false;
            continue;
        }
        if (ps->playing_ && ps->emitting_)
            continue;
        ps->playing_ = true;
        ps->emitting_ = true;
        ps->time_ = 0;
        ps->delayLeft_ = ps->main.startDelay;
        ps->emitCarry_ = 0;
        ps->burstsDone_.assign(ps->emission.bursts.size(), 0);
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->emitting_ = false;
        ps->paused_ = false;
        ps->playing_ = false; // particles in the air finish their life
        if (behavior == StopBehavior::StopEmittingAndClear)
            ps->particles_.clear();
        ps->time_ = 0;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        SpawnOne();
}

void ParticleSystem::Simulate(float t, bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->Advance(t);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A paused system still counts as alive, since paused_ is not consulted.
    auto alive = [](const ParticleSystem* ps) {
        return (ps->playing_ && ps->emitting_) || !ps->particles_.empty();
    };
    if (alive(this))
        return true;
    if (!withChildren || !gameObject())
        return false;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (ps != this && alive(ps))
            return true;
    return false;
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) {
        // Each activation starts the effect afresh (pooled effects are reused this way).
        playing_ = false;
        paused_ = false;
        particles_.clear();
        // Play would merely resume a paused system and skip an emitting one, so both flags are
        // cleared first. Only this system is started here, not its children.
        Play(false);
    }
}

void ParticleSystem::Update() {
    if (!paused_)
        Advance(Time::deltaTime());
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == SimulationSpace::World || !transform())
        return p.position;
    return transform()->TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!overLifetime.enabled)
        return p.startSize;
    // Size 2 with sizeStart 1 and sizeEnd 0 is drawn at 1.5 a quarter of the way through life.
    float t = Mathf::Clamp01(p.normalizedAge());
    return p.startSize *
           (overLifetime.sizeStart + (overLifetime.sizeEnd - overLifetime.sizeStart) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!overLifetime.enabled)
        return p.startColor;
    float t = Mathf::Clamp01(p.normalizedAge());
    return p.startColor * Color::LerpUnclamped(overLifetime.colorStart, overLifetime.colorEnd, t);
}

void ParticleSystem::SpawnOne() {
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles))
        return;
    Particle p;
    // Rand01 is called even for constant curves, so changing a curve's mode does not shift the
    // later draws.
    p.startLifetime = main.startLifetime.Evaluate(Rand01());
    if (p.startLifetime <= 0)
        return;
    p.remainingLifetime = p.startLifetime;
    p.startSize = main.startSize.Evaluate(Rand01());
    p.startColor = main.startColor.Evaluate(Rand01());
    p.rotation = main.startRotation.Evaluate(Rand01());
    float speed = main.startSpeed.Evaluate(Rand01());

    Vector3 pos, dir{0, 1, 0};
    if (shape.enabled) {
        switch (shape.shape) {
        case ShapeModule::Shape::Point:
            break;
        case ShapeModule::Shape::Circle: {
            float a = Rand01() * 2 * Mathf::PI;
            dir = {std::cos(a), std::sin(a), 0};
            pos = dir * (shape.radius * Rand01());
            break;
        }
        case ShapeModule::Shape::Cone: {
            // The lean is spread evenly over -angle to +angle in the xy plane, with 0 pointing
            // along +y. The start offset along x is drawn separately from it.
            float a = (Rand01() * 2 - 1) * shape.angle * Mathf::Deg2Rad;
            dir = {-std::sin(a), std::cos(a), 0};
            pos = {(Rand01() * 2 - 1) * shape.radius, 0, 0};
            break;
        }
        case ShapeModule::Shape::Box:
            pos = {(Rand01() - 0.5f) * shape.boxSize.x, (Rand01() - 0.5f) * shape.boxSize.y,
                   (Rand01() - 0.5f) * shape.boxSize.z};
            break;
        case ShapeModule::Shape::Sphere: {
            // An even z together with an even turn around the axis gives directions spread evenly
            // over the sphere. The max keeps rounding from putting a negative under the root.
            float z = Rand01() * 2 - 1;
            float a = Rand01() * 2 * Mathf::PI;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            pos = dir * (shape.radius * Rand01());
            break;
        }
        }
    }
    // World particles are converted once at birth, so moving the object later does not drag them
    // along.
    if (main.simulationSpace == SimulationSpace::World && transform()) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0)
        return;
    // Live particles age and move; gravity pulls down in world space.
    Vector3 g{0, -9.81f * main.gravityModifier, 0};
    // Local particles keep their velocity in the object's axes, so world down has to be turned
    // into those axes.
    if (main.simulationSpace == SimulationSpace::Local && transform())
        g = transform()->InverseTransformDirection(g);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position: from rest with modifier 1, a 0.5 s step gives -4.905
        // and moves the particle by -2.4525.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emission frees their places under maxParticles. New particles are
    // first aged on the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (!playing_ || !emitting_) {
        // After a one-shot cycle has ended, the system counts as playing until its last particle
        // is gone.
        if (playing_ && particles_.empty())
            playing_ = false;
        return;
    }
    float left = dt;
    if (delayLeft_ > 0) {
        // The delay uses up part of the step: 0.3 s left in a 0.5 s step leaves 0.2 s for
        // emission.
        float used = std::min(delayLeft_, left);
        delayLeft_ -= used;
        left -= used;
    }
    float duration = std::max(0.0001f, main.duration);
    // The burst list can be edited during play; a changed length restarts all counts, keeping the
    // indexing below in range.
    if (burstsDone_.size() != emission.bursts.size())
        burstsDone_.assign(emission.bursts.size(), 0);
    // Whole cycles are cut at the duration so bursts of every loop fire; the guard keeps a
    // huge step with a tiny duration from spinning.
    for (int guard = 0; left > 1e-7f && emitting_ && guard < 100000; ++guard) {
        // With duration 1, time_ 0.8 and 0.5 s left, a looping system runs a 0.2 s piece to the
        // end and then 0.3 s from zero.
        float seg = std::max(0.0f, std::min(left, duration - time_));
        float t0 = time_;
        float t1 = time_ + seg;
        left -= seg;
        if (emission.enabled) {
            // The fraction is carried so that short steps still add up: at rate 10, steps of
            // 0.0625 s owe 0.625, then 1.25, which spawns one and carries 0.25.
            float owed = emission.rateOverTime.Evaluate(Rand01()) * (t1 - t0) + emitCarry_;
            int n = static_cast<int>(std::floor(owed));
            emitCarry_ = owed - n;
            Emit(n);
            for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
                const ParticleBurst& b = emission.bursts[i];
                // The floor makes each repeat fall later than the last, so an unlimited burst
                // still reaches the end of the segment.
                float interval = std::max(0.0001f, b.interval);
                // Every cycle of the burst whose moment falls in [t0, t1) fires once.
                while (b.cycles <= 0 || burstsDone_[i] < b.cycles) {
                    // With time 0, interval 0.2 and one firing done, segment [0.1, 0.3) fires at
                    // 0.2 and stops at 0.4.
                    float at = b.time + burstsDone_[i] * interval;
                    if (at >= duration || at >= t1)
                        break;
                    Emit(b.count);
                    // The firing counts even if the particle cap turned its particles away.
                    ++burstsDone_[i];
                }
            }
        }
        time_ = t1;
        // The tolerance absorbs rounding in the summed time. A loop clears the burst counts so
        // they fire again, while emitCarry_ runs on across the wrap.
        if (duration - time_ <= 1e-6f) {
            if (main.loop) {
                time_ = 0;
                std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
            } else {
                emitting_ = false;
            }
        }
    }
}

} // namespace engine
