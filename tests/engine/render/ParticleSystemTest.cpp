/*
 * Steps a particle system through time and checks how many particles live, when emission ends and
 * where particles go. Each test configures an object that starts inactive, and sets its modules
 * before anything is emitted. The emission tests then count particles after fixed 0.125 s frames,
 * while the motion test emits by hand and advances with one Simulate call. Building the fixture
 * reseeds the random stream, so two fixtures can be compared draw by draw.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

struct ParticleScene {
    UiScene scene;
    ParticleSystem* ps = nullptr;
    explicit ParticleScene(bool playOnAwake = false) {
        // Reseeding here, before the system exists, gives each fixture the same sequence from its
        // first draw.
        Random::SetNamedSource("particles", std::make_unique<MersenneRandomSource>(7));
        GameObject* go = GameObject::Create("Burst");
        // The object is inactive before the component is added, so playOnAwake cannot act until
        // the test has set the modules and activates it.
        go->SetActive(false);
        ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->main.startSpeed = 0;
        // With no steady rate, particles come from the bursts, rates or Emit calls a test adds
        // itself.
        ps->emission.rateOverTime = 0;
    }
    // Frames of 1/8 s, exact in binary, so burst moments never fall on rounding.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.driver.Step(0.125);
    }
};

} // namespace

TEST(ParticleEmission, BurstsFireOnTimeAndParticlesDieAfterTheirLifetime) {
    ParticleScene s;
    s.ps->main.duration = 2;
    s.ps->main.loop = false;
    s.ps->main.startLifetime = 0.75f;
    s.ps->emission.bursts = {{0, 10, 1, 0}, {0.5f, 4, 3, 0.25f}}; // 10 at once; 4 at 0.5, 0.75, 1
    s.ps->gameObject()->SetActive(true);
    s.ps->Play();
    struct Step {
        int frames;
        int alive;
    };
    // Each batch lives six frames (0.75 s): 10 in frame 1, 4 each in frames 5, 7 and 9.
    const Step steps[] = {{1, 10}, {3, 10}, {1, 14}, {2, 8}, {2, 12}, {2, 8}, {2, 4}, {2, 0}};
    // Steps add up: the checks fall after frames 1, 4, 5, 7, 9, 11, 13 and 15. At frame 7 the
    // first 10 have gone and two batches of 4 remain, so 8 live.
    for (const Step& st : steps) {
        s.Frames(st.frames);
        EXPECT_EQ(s.ps->particleCount(), st.alive) << "at " << s.scene.driver.clock().time();
    }
    EXPECT_TRUE(s.ps->IsAlive()); // still inside its 2-second emission
    // Frame 15 is at 1.875 s, inside the 2 s duration; two more reach 2.125 s, with no particles
    // left and emission over.
    s.Frames(2);
    EXPECT_FALSE(s.ps->IsAlive());
    EXPECT_FALSE(s.ps->isPlaying());
}

TEST(ParticleEmission, RateOverTimeWithItsMultiplierAndLooping) {
    ParticleScene s;
    s.ps->main.duration = 1;
    s.ps->main.loop = true;
    s.ps->main.startLifetime = 100;
    s.ps->emission.rateOverTime = 10;
    s.ps->emission.rateOverTime.multiplier = 2.5f; // as the pop effect scales its emission
    s.ps->emission.bursts = {{0, 3, 1, 0}};
    s.ps->gameObject()->SetActive(true);
    s.ps->Play();
    // 24 frames are 3 s, or three loops: 10 x 2.5 = 25 a second gives 75, and three bursts of 3
    // give 9. The lifetime of 100 s means none has died.
    s.Frames(24);
    EXPECT_EQ(s.ps->particleCount(), 3 * 25 + 3 * 3); // the burst repeats every loop
    s.ps->main.maxParticles = 90;
    // Another second would add 25 + 3 to the 84 alive, so the count must halt at the cap of 90.
    s.Frames(8);
    EXPECT_EQ(s.ps->particleCount(), 90);
}

TEST(ParticleEmission, StopLetsLiveParticlesFinishAndReactivationReplays) {
    ParticleScene s(true);
    s.ps->main.startLifetime = MinMaxCurve(1.0f);
    s.ps->main.startLifetime.multiplier = 0.5f; // lifetime 0.5 s
    s.ps->emission.bursts = {{0, 5, 1, 0}};
    s.ps->gameObject()->SetActive(true); // plays on activation
    s.Frames(1);
    EXPECT_EQ(s.ps->particleCount(), 5);
    s.ps->Stop();
    EXPECT_TRUE(s.ps->IsAlive());
    s.Frames(2);
    EXPECT_EQ(s.ps->particleCount(), 5);
    // Particles born in frame 1 live four frames: still there after frame 3, gone after frame 5.
    s.Frames(2);
    EXPECT_EQ(s.ps->particleCount(), 0);
    EXPECT_TRUE(s.ps->isStopped());

    s.ps->gameObject()->SetActive(false);
    s.ps->gameObject()->SetActive(true); // a pooled effect taken again starts afresh
    s.Frames(1);
    EXPECT_EQ(s.ps->particleCount(), 5);
    s.ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(s.ps->particleCount(), 0);
}

TEST(ParticleEmission, ParticlesMoveFallAndTakeTheirStartValuesFromRanges) {
    ParticleScene s;
    s.ps->main.startLifetime = 10;
    s.ps->main.startSpeed = 2;
    s.ps->main.gravityModifier = 1;
    s.ps->main.startSize = MinMaxCurve(0.5f, 1.5f);
    s.ps->main.startColor = MinMaxGradient(Color::red(), Color::blue());
    s.ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.ps->shape.shape = ParticleSystem::ShapeModule::Shape::Point;
    s.ps->transform()->SetPosition({5, 0, 0});
    s.ps->gameObject()->SetActive(true);
    s.ps->Emit(20);
    // The expected height, 2 - 9.81 = -7.81, is that of one whole-second step in which gravity
    // changes the velocity before the move; many small steps would end nearer 2 - 4.905.
    s.ps->Simulate(1.0f);
    for (const Particle& p : s.ps->particles()) {
        EXPECT_NEAR(p.position.x, 5, 1e-4f);
        EXPECT_NEAR(p.position.y, 2 - 9.81f, 1e-3f); // up at 2 u/s, pulled down over 1 s
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 1.5f);
        // Red and blue both have no green, so no mix of them may have any.
        EXPECT_EQ(p.startColor.g, 0);
    }
    // The draws are the effect stream's own, repeatable with its seed.
    std::vector<float> sizes;
    for (auto& p : s.ps->particles())
        sizes.push_back(p.startSize);
    ParticleScene again;
    again.ps->main.startLifetime = 10;
    again.ps->main.startSize = MinMaxCurve(0.5f, 1.5f);
    again.ps->main.startColor = MinMaxGradient(Color::red(), Color::blue());
    again.ps->shape.shape = ParticleSystem::ShapeModule::Shape::Point;
    again.ps->Emit(20);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_FLOAT_EQ(again.ps->particles()[i].startSize, sizes[i]);
}
