/*
 * Sets up a weather scene for tests on top of the device services fixture. SetUp pins the clock,
 * Location creates the location manager, Build hangs the weather parts and a shadow listener under
 * one root, and Frames, Seconds or Pump move the driver on. The readers look straight into what
 * those calls stored, so Sky and Room need Location first, while Thunder, Cover and the emission
 * readers need Build first. Shadow posts and icon names pile up in the order they arrive, ready to
 * be compared.
 */
#pragma once
// The lobby's weather parts as the lobby builds them (controller, rain, snow, stars, thunder)
// under a camera, with the location service on the loopback geo and weather fixture or on no
// hosts at all, the device clock pinned and the shadow posts and icons noted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/ApplicationService.h"
#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/scenes/LobbyWeather.h"
#include "game/tower/weather/O_Thunder.h"
#include "game/tower/weather/O_WeatherParticle.h"
#include "game/tower/weather/S_WeatherController.h"
#include "support/GeoWeatherFixture.h"

namespace weathertest {

using devsvc::At;

// The text of main is pasted between the quotes unescaped, so it must be a plain word: "Rain"
// gives {"weather":[{"id":1,"main":"Rain","description":"x"}]}. The id stays 1 whatever the
// condition.
inline std::string WeatherAnswer(const char* main) {
    return std::string(R"({"weather":[{"id":1,"main":")") + main + R"(","description":"x"}]})";
}

// Notes every CHANGE_SHADOW_COLOR.
class ShadowProbe : public engine::Component {
public:
    std::vector<engine::Color> posts;

protected:
    void OnEnable() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::CHANGE_SHADOW_COLOR>(this, &ShadowProbe::Heard);
    }
    void OnDisable() override {
        // The null test lets the probe be disabled when there is no bus left to leave.
        if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
            bus->RemoveListener<EVENT_TYPE::CHANGE_SHADOW_COLOR>(this, &ShadowProbe::Heard);
    }

private:
    void Heard(EVENT_TYPE, engine::Object*, const engine::Color& c) { posts.push_back(c); }
};

class WeatherWorld : public devsvc::DeviceServicesTest {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        DeviceServicesTest::SetUp();
        deviceNow = At(2021, 6, 1, 22, 0, 0); // night
    }
    void TearDown() override {
        // The objects are destroyed before the base class takes down its part, so their OnDisable
        // runs while that part is still up.
        DestroyAll();
        DeviceServicesTest::TearDown();
    }
    // The location service on the fixture (or on no hosts); with `waitForAnswer` it has its
    // first answer before anything else is built.
    M_LocationManager* Location(bool withHosts, bool waitForAnswer) {
        VarList::Endpoints e;
        if (withHosts) {
            e.countryInfoHost = geo.Host();
            e.weatherHost = geo.Host();
            e.weatherApiKey = "0123456789abcdef0123456789abcdef";
        }
        // Set on both paths and before the manager is created: without hosts the default Endpoints
        // replace whatever an earlier call has set.
        VarList::SetEndpoints(e);
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<M_EventManager>();
        location = managers->AddComponent<M_LocationManager>();
        if (waitForAnswer) {
            // A wait that ends without an answer is recorded as a failure, but the manager is
            // still returned.
            EXPECT_TRUE(Pump([this] { return location->HasWeatherAnswer(); }));
        }
        return location;
    }
    // The lobby's weather parts; they start on the next frame.
    S_WeatherController* Build() {
        engine::GameObject* world = engine::GameObject::Create("TowerWorld");
        engine::GameObject* camObject =
            engine::GameObject::Create("TowerCamera", world->transform());
        camera = camObject->AddComponent<engine::Camera>();
        probe = world->AddComponent<ShadowProbe>();
        weather = lobby_weather::Build(world->transform(), camera);
        // Hooked up before the first frame, so an icon chosen when the controller starts is noted
        // too. The lambda holds this, so the controller must not outlive the fixture.
        weather->setWeatherIcon = [this](const std::string& icon) { icons.push_back(icon); };
        return weather;
    }
    bool Pump(const std::function<bool()>& done) { return devsvc::PumpUntil(driver, done); }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            driver.Step(dt);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: Seconds(1) runs 60 steps, and
    // Seconds(0.02), which is 1.2 frames, runs one.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    void SetReachable(bool reachable) {
        driver.service<engine::ApplicationService>().SetReachabilityProbe(
            [reachable] { return reachable; });
    }

    O_Thunder* Thunder() const { return weather->thunder.get(); }
    engine::SpriteRenderer* Cover() const { return Thunder()->thunderCoverRenderer.get(); }
    // This and the next two read the emission switch, not the particles still alive.
    bool Raining() const { return weather->raninParticle->mainParticle->emission.enabled; }
    bool Snowing() const { return weather->snowParticle->mainParticle->emission.enabled; }
    bool Starry() const { return weather->starsParticle->mainParticle->emission.enabled; }
    bool ThunderLoops() const { return static_cast<bool>(Thunder()->thunderCor); }
    engine::Color Sky(const char* property) const { return location->skyBox->GetColor(property); }
    engine::Color Room(const char* property) const {
        return location->roomMaterial->GetColor(property);
    }

    testsupport::GeoWeatherFixture geo;
    M_LocationManager* location = nullptr;
    S_WeatherController* weather = nullptr;
    engine::Camera* camera = nullptr;
    ShadowProbe* probe = nullptr;
    std::vector<std::string> icons;
};

} // namespace weathertest
