#pragma once
// The real game signed in to its lobby on a loopback backend seeded with the other players,
// behind a logging proxy, with the weather fixture answering rain and the device at 22:00: a
// rainy night at home.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../login/LaunchWorld.h"
#include "engine/ui/UiActions.h"
#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/S_PopUpController.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/ranking/UI_PopUp_Ranking.h"
#include "game/lobby/ranking/UI_RankingElement.h"
#include "game/player/M_DataManager.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/visit/O_Tower_Oters.h"
#include "game/tower/visit/S_OtherTowerController.h"
#include "game/tower/visit/S_OtherTowerUIController.h"
#include "game/tower/weather/S_WeatherController.h"
#include "support/GeoWeatherFixture.h"
#include "support/HoldingProxy.h"
#include "support/LoopbackBackend.h"

namespace visittest {

inline constexpr double kStep = 1.0 / 60;

class VisitWorld {
public:
    VisitWorld() {
        // Beside the running server: its stores take readers and writers while it serves.
        backend_.SeedOtherPlayers();
        proxy_ = std::make_unique<testsupport::HoldingProxy>(backend_.server().Port());
        DeviceClock::SetNowSource([] { return devsvc::At(2026, 12, 28, 22, 0, 0); });
        const nlohmann::json hosts = {
            {"location", {{"host", geo_.Host()}}},
            {"weather", {{"host", geo_.Host()}, {"apiKey", "0123456789abcdef0123456789abcdef"}}}};
        world_ = std::make_unique<launchtest::LaunchWorld>(backend_, "visitor", proxy_->BaseUrl(),
                                                           hosts);
    }
    // The game first, then the server, so the proxy's forwarded streams end before it stops.
    ~VisitWorld() {
        world_.reset();
        backend_.Stop();
        proxy_.reset();
        DeviceClock::SetNowSource(nullptr);
    }

    // Signs a new player in and waits until the lobby has started with the weather in.
    bool Enter() {
        if (!world_->StepUntil(
                [] { return launchtest::LaunchWorld::InState(launchtest::State::LoginButtons); }))
            return false;
        launchtest::LaunchWorld::SkipLobbyTutorial();
        launchtest::LaunchWorld::Login()->ClickSignInAnonymously();
        return world_->StepUntil([] {
            auto* weather = S_WeatherController::Instance();
            return launchtest::LobbyStarted() && weather &&
                   weather->AppliedWeatherType() == WeatherType::Rainy;
        }) && world_->AnswerSetName();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->driver().Step(kStep);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        return world_->StepUntil(done, maxFrames);
    }

    static S_OtherTowerController* Visit() { return S_OtherTowerController::Instance(); }
    static O_Tower_Oters* Visited() { return O_Tower_Oters::Instance(); }
    static bool IsOpen(const char* id) {
        auto* popUps = S_PopUpController::Instance();
        return popUps && popUps->IsNowOpen(id);
    }
    // Starts a visit as a ranking row's tap does and waits until it is shown (or has ended).
    bool VisitOf(const std::string& uid, const std::string& name) {
        return StartAndWait([&] { Visit()->LoadOtherTower(uid, name); });
    }
    bool StartAndWait(const std::function<void()>& start) {
        start();
        return StepUntil([] {
            return Visit()->state() == S_OtherTowerController::State::Shown ||
                   Visit()->state() == S_OtherTowerController::State::Idle;
        });
    }
    // Presses the back button and waits until the lobby is back.
    bool Back() {
        S_OtherTowerUIController* ui = S_OtherTowerUIController::Instance();
        if (!ui)
            return false;
        ui->ClickBackToLobby();
        return StepUntil([] { return Visit()->state() == S_OtherTowerController::State::Idle; });
    }

    testsupport::LoopbackBackend& backend() { return backend_; }
    testsupport::HoldingProxy& proxy() { return *proxy_; }
    testsupport::GeoWeatherFixture& geo() { return geo_; }
    launchtest::LaunchWorld& world() { return *world_; }

private:
    testsupport::GeoWeatherFixture geo_;
    testsupport::LoopbackBackend backend_;
    std::unique_ptr<testsupport::HoldingProxy> proxy_;
    std::unique_ptr<launchtest::LaunchWorld> world_;
};

} // namespace visittest
