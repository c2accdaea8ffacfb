#pragma once
// A Driver whose settings point the marketing SDK at the service stand-in on loopback, with
// the device in region DE and its data in a fresh temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "support/TempDir.h"
#include "support/promo/PromoService.h"

namespace testsupport {

inline constexpr int kPromoGameId = 7;

class MorvaneFixture : public ::testing::Test {
public:
    using Endpoint = PromoService::Endpoint;

    TempDir temp;
    engine::Driver driver;
    PromoService promo;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        ASSERT_TRUE(promo.Start());
        Configure(promo.BaseUrl(), kPromoGameId);
        engine::Services::application().SetLocale("de_DE.UTF-8");
    }

    void Configure(const std::string& host, int gameId) {
        auto settings = engine::Settings::FromJson(
            {{"marketing", {{"host", host}, {"gameId", gameId}}}}, nullptr);
        ASSERT_TRUE(settings);
        engine::Services::Configure(*settings);
        engine::Services::UsePersistentDataFolder(temp.path());
    }

    // Steps frames (real time passing too, so the worker can answer) until `done` holds.
    template <class F> bool StepUntil(F done, double seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver.Step(1.0 / 60);
        }
        return true;
    }

    std::string Prefix() const { return "/v3/l/" + std::to_string(kPromoGameId) + "/"; }
};

} // namespace testsupport
