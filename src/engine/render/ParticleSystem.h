#pragma once
// An emission model simulated in game time: continuous emission (rate over time) and bursts
// over a duration that may loop, particles with a start lifetime, speed, size and colour drawn
// from ranges, pulled by gravity. Draws come from the engine's "particles" random stream, so
// effects never shift the game's own draws. A ParticleSystemRenderer on the object draws the
// live particles.
#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace engine {

// A constant or a random value between two constants, times a multiplier.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constant = 0;
    float constantMin = 0, constantMax = 0;
    float multiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float c) : constant(c) {}
    MinMaxCurve(float lo, float hi) : mode(Mode::TwoConstants), constantMin(lo), constantMax(hi) {}
    float Evaluate(float random01) const;
    float Max() const;
};

struct MinMaxGradient {
    enum class Mode { Color, TwoColors };
    Mode mode = Mode::Color;
    Color color = Color::white();
    Color colorMin = Color::white(), colorMax = Color::white();

    MinMaxGradient() = default;
    MinMaxGradient(Color c) : color(c) {}
    MinMaxGradient(Color a, Color b) : mode(Mode::TwoColors), colorMin(a), colorMax(b) {}
    Color Evaluate(float random01) const;
};

struct ParticleBurst {
    float time = 0; // seconds into each cycle of the duration
    int count = 0;
    int cycles = 1; // repeats of the burst (0 = every interval until the duration ends)
    float interval = 0.01f;
};

struct Particle {
    Vector3 position; // world, or local to the system in Local simulation space
    Vector3 velocity;
    float startLifetime = 0;
    float remainingLifetime = 0;
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0; // degrees

    float age() const { return startLifetime - remainingLifetime; }
    float normalizedAge() const { return startLifetime > 0 ? age() / startLifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        MinMaxCurve startSize{1};
        MinMaxCurve startRotation{0};
        MinMaxGradient startColor;
        float gravityModifier = 0; // times 9.81 world units per second squared downward
        SimulationSpace simulationSpace = SimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true; // plays whenever the object becomes active
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10};
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        enum class Shape { Point, Circle, Cone, Box, Sphere };
        bool enabled = true;
        Shape shape = Shape::Cone;
        float radius = 1;
        float angle = 25; // cone half-angle, degrees, around the local up axis
        Vector3 boxSize{1, 1, 1};
    };
    struct LifetimeModule {
        bool enabled = false;
        Color colorStart = Color::white(); // multiplied in at age 0...
        Color colorEnd = Color::white();   // ...blending to this at the end of life
        float sizeStart = 1, sizeEnd = 1;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    LifetimeModule overLifetime;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances by `t` seconds now (also while paused or stopped).
    void Simulate(float t, bool withChildren = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Still emitting or with particles alive (children included when asked).
    bool IsAlive(bool withChildren = true) const;
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's world position, size and colour as drawn now.
    Vector3 WorldPosition(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Advance(float dt);
    void SpawnOne();
    float Rand01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0; // time in the current cycle, after the delay
    float delayLeft_ = 0;
    float emitCarry_ = 0; // fractional particles owed by the rate
    std::vector<int> burstsDone_;
};

} // namespace engine
