#pragma once
// The weather's particle effects. Switching one off stops new particles only: what is in the
// air finishes its life.
//
// Rain and snow fall from just above the top of the player's tower and follow it as it grows:
// while active they hear CREATE_NEW_FLOOR (the new floor count) and refit themselves.
#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/EVENT_TYPE.h"

// The emission switch the three effects share.
class O_WeatherParticle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> mainParticle;

    void ControlActiveEmission(bool isActive);

protected:
    void Awake() override;
};

// Rain and snow: start lifetime a × floors + b at the lobby's start (c instead of b after a new
// floor), at local height 15 × floors + 85.
class O_FallingParticle : public O_WeatherParticle {
public:
    void CreateNewFloor(int newFloor) { Fit(newFloor, newFloorLifetime); }

    static constexpr float HeightFor(int floors) { return 15.0f * floors + 85; }

protected:
    O_FallingParticle(float perFloor, float startLifetime, float newFloorLifetime)
        : perFloor(perFloor), startLifetime(startLifetime), newFloorLifetime(newFloorLifetime) {}
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int floors, float baseLifetime);
    void OnNewFloor(EVENT_TYPE, engine::Object*, const int& newFloor) { CreateNewFloor(newFloor); }

    const float perFloor, startLifetime, newFloorLifetime;
};

class O_RainParticle : public O_FallingParticle {
public:
    O_RainParticle() : O_FallingParticle(0.25f, 2, 2) {}
};

// Snow lives n + 18 s at the start but newFloor + 10 s after a new floor.
class O_SnowParticle : public O_FallingParticle {
public:
    O_SnowParticle() : O_FallingParticle(1, 18, 10) {}
};

// The star field: in the late update it keeps to the height of `followPosYTarget` plus
// `adjustPosY`, its own horizontal place unchanged.
class O_StarsParticle : public O_WeatherParticle {
public:
    engine::Ref<engine::Transform> followPosYTarget;
    float adjustPosY = 0;

protected:
    void LateUpdate() override;
};
