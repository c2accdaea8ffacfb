/*
 * Checks the rain, snow, star and thunder effects and the skipping of unseen renderers by stepping
 * frames and reading the live objects. The fixture builds the weather with a scripted random
 * source, so a test can fix the draws behind a flash and read back which ranges were asked for.
 * Waits are game time and add up within a test, so changing one shifts the moment at which the
 * later checks look.
 */
#include <gtest/gtest.h>

#include <memory>

#include "WeatherWorld.h"
#include "engine/Random.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tower/weather/O_RenderOptimization.h"
#include "support/ScriptedRandom.h"

namespace {

using testsupport::ScriptedRandom;

class WeatherEffectsTest : public weathertest::WeatherWorld {
protected:
    // The scripted source goes in before Build, so draws made by the effects come from it from the
    // start. Ownership passes to the engine, and the fixture keeps a plain pointer for scripting
    // and reading draws.
    void SetUp() override {
        WeatherWorld::SetUp();
        auto source = std::make_unique<ScriptedRandom>();
        random = source.get();
        oldRandom = engine::Random::SetSource(std::move(source));
        Location(false, false);
        location->SetWeatherType(WeatherType::Cloudy); // no effect runs by itself
        Build();
        Frames(1);
    }
    // The world goes down first, while the scripted source is still installed; only then does the
    // previous one return. After that `random` must not be used.
    void TearDown() override {
        WeatherWorld::TearDown();
        engine::Random::SetSource(std::move(oldRandom));
    }
    static float Lifetime(O_WeatherParticle* p) {
        return p->mainParticle->main.startLifetime.constant;
    }
    static float Height(O_WeatherParticle* p) { return p->transform()->localPosition().y; }
    void PostNewFloor(int floors) {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->PostNotification<EVENT_TYPE::CREATE_NEW_FLOOR>(nullptr, floors);
    }
    // The cover's object is active from a flash's first frame until its fade has ended, so this
    // stays true through the dim moments between pulses.
    bool Flashing() const { return Cover()->gameObject()->activeSelf(); }
    // Counts the root objects that carry a coroutine, which the tests read as the number of
    // running thunder loops: 1 after switching on, 0 after switching off.
    int Hosts() const {
        int n = 0;
        for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            n += go->GetComponent<CoroutineHandler>() != nullptr;
        return n;
    }

    ScriptedRandom* random = nullptr;
    std::unique_ptr<engine::IRandomSource> oldRandom;
};

// Rain and snow stand above a one-floor tower and refit on a new floor, heard while their
// emission is off; an inactive effect does not hear it.
TEST_F(WeatherEffectsTest, RainAndSnowFollowTheTowersHeight) {
    O_RainParticle* rain = weather->raninParticle.get();
    O_SnowParticle* snow = weather->snowParticle.get();
    // Height is 100 for one floor plus 15 for each further one, so two floors give 115. Snow's
    // first lifetime is 1 + 18 = 19.
    EXPECT_FLOAT_EQ(Lifetime(rain), 2.25f);
    EXPECT_FLOAT_EQ(Height(rain), 100);
    EXPECT_FLOAT_EQ(Lifetime(snow), 19);
    EXPECT_FLOAT_EQ(Height(snow), 100);
    ASSERT_FALSE(Raining());
    PostNewFloor(2);
    EXPECT_FLOAT_EQ(Lifetime(rain), 2.5f);
    EXPECT_FLOAT_EQ(Height(rain), 115);
    EXPECT_FLOAT_EQ(Lifetime(snow), 12) << "newFloor + 10 after a new floor, not + 18";
    EXPECT_FLOAT_EQ(Height(snow), 115);

    rain->gameObject()->SetActive(false);
    PostNewFloor(3);
    EXPECT_FLOAT_EQ(Height(rain), 115);
    EXPECT_FLOAT_EQ(Height(snow), 130);
    rain->gameObject()->SetActive(true);
    PostNewFloor(4);
    // The height comes from the posted floor count, 100 + 3 * 15 = 145. Adding one step to the old
    // 115 would give only 130, so the floor missed while inactive is made up.
    EXPECT_FLOAT_EQ(Height(rain), 145);
}

TEST_F(WeatherEffectsTest, EmissionStopsButParticlesInTheAirLiveOn) {
    weather->raninParticle->ControlActiveEmission(true);
    Seconds(0.5);
    const int alive = weather->raninParticle->mainParticle->particleCount();
    ASSERT_GT(alive, 0);
    weather->raninParticle->ControlActiveEmission(false);
    Frames(1);
    EXPECT_GT(weather->raninParticle->mainParticle->particleCount(), 0);
    // Rain lives 2.25 s over a one-floor tower, so this wait outlasts even the drop emitted last.
    Seconds(2.5);
    EXPECT_EQ(weather->raninParticle->mainParticle->particleCount(), 0);
}

TEST_F(WeatherEffectsTest, StarsKeepToTheirTargetsHeight) {
    O_StarsParticle* stars = weather->starsParticle.get();
    stars->adjustPosY = 12;
    const engine::Vector3 before = stars->transform()->position();
    // All three coordinates move, but only y may reach the stars: 140 + 12 = 152.
    camera->transform()->SetPosition({5, 140, 7});
    Frames(1);
    const engine::Vector3 after = stars->transform()->position();
    EXPECT_FLOAT_EQ(after.y, 152);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.z, before.z);
}

// First flash 3 s after the switch, the next after the drawn gap (10 to 30 s) plus 3; the
// flash's two steps are 0.6 s and the rest, 0.4 s, then a 2-s fade to nothing; a draw of 0
// is the right bolt.
TEST_F(WeatherEffectsTest, ThunderTimingAndFlashSequence) {
    // Floats are used in the order drawn: 0.6 for the flash's first step, 10 for the gap, then 0.7
    // from the second pulse. The values pick the sides, right and then left.
    random->floats = {0.6f, 10.0f, 0.7f};
    random->values = {0, 1};
    Thunder()->ControlActiveThunder(true);
    Seconds(2.95);
    EXPECT_FALSE(Flashing());
    int frames = 0;
    // Single frames find the flash's first frame, so the waits below count from there and not from
    // a rounded 3 s.
    while (!Flashing() && frames < 10) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Flashing());
    EXPECT_LE(frames, 4) << "the first flash at 3 s";
    EXPECT_FLOAT_EQ(Cover()->color.a, 0.9f);
    Frames(3);
    EXPECT_TRUE(Thunder()->rightThunder->activeSelf());
    EXPECT_FALSE(Thunder()->leftThunder->activeSelf());
    EXPECT_LT(Cover()->color.a, 0.9f);
    EXPECT_GT(Cover()->color.a, 0.5f);
    Seconds(0.6);
    // The second pulse, bright again, then the fade-out from the frame after it.
    EXPECT_GT(Cover()->color.a, 0.85f);
    ASSERT_EQ(random->askedFloats.size(), 3u);
    EXPECT_EQ(random->askedFloats[0], std::make_pair(0.5f, 0.7f));
    EXPECT_EQ(random->askedFloats[1], std::make_pair(10.0f, 30.0f));
    EXPECT_EQ(random->askedFloats[2], std::make_pair(0.5f, 0.7f));
    Seconds(1);
    EXPECT_GT(Cover()->color.a, 0);
    EXPECT_LT(Cover()->color.a, 0.45f) << "half-way through the 2-s fade";
    Seconds(1.1);
    EXPECT_FLOAT_EQ(Cover()->color.a, 0);
    EXPECT_FALSE(Flashing()) << "the faded cover hides";
    EXPECT_FALSE(Thunder()->rightThunder->activeSelf()) << "and so does its bolt";
    EXPECT_EQ(random->asked.size(), 1u) << "one side drawn for one flash";
    // About 5.8 s have passed, and these 7.1 s lead to roughly 12.9 s. The 10-s gap runs from the
    // first flash's start, 3 + 10 = 13, not from the end of its fade.
    Seconds(13 - 3 - 2.7 - 0.2); // until just before 13 s
    EXPECT_EQ(random->asked.size(), 1u);
    Seconds(0.3);
    EXPECT_EQ(random->asked.size(), 2u) << "the second flash at 13 s";
    EXPECT_TRUE(Thunder()->leftThunder->activeSelf()) << "a draw of 1 is the left bolt";
    EXPECT_FALSE(Thunder()->rightThunder->activeSelf());
}

TEST_F(WeatherEffectsTest, TwoSwitchesLeaveOneLoopTimedFromTheSecond) {
    Thunder()->ControlActiveThunder(true);
    Seconds(1.5);
    Thunder()->ControlActiveThunder(true);
    Frames(1);
    EXPECT_EQ(Hosts(), 1);
    // A surviving first loop would have flashed 3 s after the first switch, and its cover would
    // still be showing here, about 4.4 s in.
    Seconds(2.9);
    EXPECT_FALSE(Flashing());
    Seconds(0.2);
    EXPECT_TRUE(Flashing());
    EXPECT_EQ(random->asked.size(), 1u);
}

TEST_F(WeatherEffectsTest, HiddenThunderSkipsAFlashAndTheLoopGoesOn) {
    // The gap is the first float drawn here, because a skipped flash asks for no step length.
    random->floats = {10.0f};
    Thunder()->ControlActiveThunder(true);
    Thunder()->gameObject()->SetActive(false);
    Seconds(3.1);
    EXPECT_TRUE(random->asked.empty()) << "no side drawn";
    EXPECT_FALSE(Flashing());
    Thunder()->gameObject()->SetActive(true);
    // The skipped flash still starts the gap at 3 s, so the next is due at 13 s; this wait ends at
    // 12.9 s.
    Seconds(9.8);
    EXPECT_FALSE(Flashing());
    Seconds(0.2);
    EXPECT_TRUE(Flashing());
}

TEST_F(WeatherEffectsTest, SwitchingOffStopsTheLoopNotAFlash) {
    Thunder()->ControlActiveThunder(true);
    Seconds(3.1);
    ASSERT_TRUE(Flashing());
    Thunder()->ControlActiveThunder(false);
    Frames(1);
    EXPECT_EQ(Hosts(), 0);
    EXPECT_FALSE(Thunder()->thunderCor);
    Seconds(3);
    EXPECT_FLOAT_EQ(Cover()->color.a, 0) << "the flash played to its end";
    // The longest gap is 30 s, so a loop still running would have flashed again within this wait.
    Seconds(40);
    EXPECT_EQ(random->asked.size(), 1u);
}

// Out of every camera's view the renderer is not drawn but still tested, so it is drawn again
// as soon as it comes back; its object stays active throughout.
TEST_F(WeatherEffectsTest, RenderOptimizationDrawsAgainBackInView) {
    camera->transform()->SetPosition({0, 0, -10});
    camera->orthographicSize = 10;
    engine::GameObject* go = engine::GameObject::Create("Cloud");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Sky_Cloud";
    sprite->SetSize({2, 2});
    go->AddComponent<O_RenderOptimization>();
    // Builds the render list afresh without stepping a frame, so it shows what the flag set by the
    // last frame lets through.
    auto drawn = [&] {
        for (const engine::CameraPass& pass : engine::RenderList::Build())
            for (const engine::RenderItem& item : pass.items)
                if (item.name == "Cloud")
                    return true;
        return false;
    };
    Frames(1);
    EXPECT_TRUE(drawn());
    go->transform()->SetPosition({0, 200, 0});
    Frames(1);
    EXPECT_TRUE(sprite->forceRenderingOff);
    go->transform()->SetPosition({0, 0, 0});
    // Moving the object does not clear the flag; the next frame's view test does.
    EXPECT_FALSE(drawn()) << "not drawn until seen again";
    Frames(1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(sprite->forceRenderingOff);
    EXPECT_TRUE(drawn());
}

} // namespace
