/*
 * Runs the device bridge inside an engine Driver and checks the advertising id, the opt-out, the
 * settings panel and the install referrer. The id and the opt-out live in a JSON file in the
 * persistent data folder, which SetUp points at a temporary one. Work posted to the UI thread
 * waits until driver.Step runs a frame, so tests check before and after a step.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"
#include "services/device/AndroidBridge.h"
#include "support/TempDir.h"

namespace {

using device::AndroidBridge;
using device::GetAdvertisingId;

class AndroidBridgeTest : public ::testing::Test {
public:
    testsupport::TempDir temp;
    engine::Driver driver;
    void SetUp() override {
        engine::Services::UsePersistentDataFolder(temp.path());
        // GetAdvertisingId answers through static functions, so its state would otherwise carry
        // over from one test to the next.
        GetAdvertisingId::Reset();
    }
    nlohmann::json File() {
        std::ifstream in(temp.path() / AndroidBridge::kFileName);
        // Parsing with exceptions turned off gives a discarded value for a missing or broken file,
        // so a comparison fails instead of throwing.
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(AndroidBridgeTest, ADeviceHasOneRandomIdAndTrackingOffUntilTheOptOutIsTurnedOff) {
    auto& bridge = AndroidBridge::Current();
    std::string id = bridge.AdvertisingId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-([0-9a-f]{4}-){3}[0-9a-f]{12}")));
    EXPECT_TRUE(bridge.OptOut());
    // The exact comparison shows that the id is already saved once it has been read, with the
    // opt-out on by default and nothing else in the file.
    EXPECT_EQ(File(), (nlohmann::json{{"advertisingId", id}, {"optOut", true}}));
    bridge.SetOptOut(false);
    {
        // The opt-out was turned off just before, so reading false here proves that the change was
        // saved and is not the default of true.
        engine::Driver relaunch; // a later launch reads the same device
        engine::Services::UsePersistentDataFolder(temp.path());
        EXPECT_EQ(AndroidBridge::Current().AdvertisingId(), id);
        EXPECT_FALSE(AndroidBridge::Current().OptOut());
    }
}

TEST_F(AndroidBridgeTest, TheClassReadsOnlyOnTheUiThreadWhichRunsInALaterFrame) {
    auto& bridge = AndroidBridge::Current();
    std::string error;
    // The test body does not count as the UI thread, so the call is refused and the reason comes
    // back through the error string.
    EXPECT_FALSE(GetAdvertisingId::getInstance()->initialize(bridge.CurrentActivity(), &error));
    EXPECT_NE(error.find("Looper.prepare"), std::string::npos);

    bool ran = false;
    bridge.RunOnUiThread([&] {
        ran =
            GetAdvertisingId::getInstance()->initialize(AndroidBridge::Current().CurrentActivity());
    });
    // Posting only queues the work; the step below is what runs it.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(GetAdvertisingId::hasFinished());
    driver.Step(1.0 / 60);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(GetAdvertisingId::hasFinished());
    EXPECT_EQ(GetAdvertisingId::strAdid(), bridge.AdvertisingId());
    // Tracking is the inverse of the opt-out, which is still on here.
    EXPECT_FALSE(GetAdvertisingId::isTrackingEnabled());

    std::string answeredId;
    bool answeredTracking = true;
    // Turned off before the request, so the answer must report tracking as enabled.
    bridge.SetOptOut(false);
    bridge.RequestAdvertisingIdentifier(
        [&](const std::string& id, bool tracking, const std::string&) {
            answeredId = id;
            answeredTracking = tracking;
        });
    // The answer must not come from inside the request; it arrives with the next frame.
    EXPECT_TRUE(answeredId.empty());
    driver.Step(1.0 / 60);
    EXPECT_EQ(answeredId, bridge.AdvertisingId());
    EXPECT_TRUE(answeredTracking);
}

TEST_F(AndroidBridgeTest, OnlyTheAdPrivacyIntentOpensItsPanelWhoseToggleIsTheOptOut) {
    auto& bridge = AndroidBridge::Current();
    std::string error;
    // Another intent is refused with an error text and opens no panel.
    EXPECT_FALSE(bridge.StartActivityForResult(bridge.CurrentActivity(),
                                               "android.settings.SETTINGS", 0, &error));
    EXPECT_NE(error.find("No Activity found"), std::string::npos);
    EXPECT_FALSE(bridge.IsSettingsPanelOpen());

    ASSERT_TRUE(bridge.StartActivityForResult(bridge.CurrentActivity(),
                                              AndroidBridge::kAdsPrivacyIntent, 0));
    driver.Step(1.0 / 60);
    ASSERT_TRUE(bridge.IsSettingsPanelOpen());
    auto* toggle = engine::GameObject::Find("AdsPrivacySettings/OptOutRow/OptOutToggle")
                       ->GetComponent<engine::Toggle>();
    EXPECT_TRUE(toggle->isOn());
    // Turning the toggle off reaches the bridge and the file at once, before the panel is closed.
    toggle->SetIsOn(false);
    EXPECT_FALSE(bridge.OptOut());
    EXPECT_EQ(File()["optOut"], false);
    bridge.CloseSettingsPanel();
    driver.Step(1.0 / 60);
    EXPECT_FALSE(bridge.IsSettingsPanelOpen());
}

TEST_F(AndroidBridgeTest, TheInstallReferrerIsTheSetting) {
    EXPECT_EQ(AndroidBridge::InstallReferrer(), "") << "the defaults give none";
    auto settings = engine::Settings::FromJson(
        {{"device", {{"installReferrer", "utm_source=promo"}}}}, nullptr);
    ASSERT_TRUE(settings);
    // InstallReferrer is read again after this call, so the new setting must take effect without a
    // restart.
    engine::Services::Configure(*settings);
    EXPECT_EQ(AndroidBridge::InstallReferrer(), "utm_source=promo");
}

} // namespace
