#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTemplate.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/MorvaneViewsLayout.h"
#include "game/marketing/morvane/PrivacyPopup.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "game/marketing/morvane/TextLoader.h"
#include "services/device/AndroidBridge.h"

namespace {

using namespace Morvane;
using Endpoint = testsupport::PromoService::Endpoint;
using SessionStatus = SessionLifeCycle::Status;

constexpr const char* kRoot = "CrossPromotion/Canvas/PrivacyPopup";

class PrivacyPopupTest : public testsupport::MorvaneFixture {
public:
    MorvaneTemplateObjects sdk;
    std::vector<SessionStatus> session;

    void SetUp() override {
        MorvaneFixture::SetUp();
        device::GetAdvertisingId::Reset();
        sdk = BuildMorvaneTemplate();
        ASSERT_NE(sdk.privacyPopup, nullptr);
        driver.Step(1.0 / 60);
        // Subscribes after the first frame, so the list holds just the changes a test brings
        // about.
        sdk.session->SubscribeStateChange([this](SessionStatus s) { session.push_back(s); });
    }
    // The half rounds to the nearest frame, so 0.6 seconds give 36 frames even if the product
    // falls slightly short.
    void Frames(double seconds) { driver.Run(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60); }
    bool Shown(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(std::string(kRoot) + "/" + path);
        // Windows grow and shrink by scale, so an active window counts as shown only at nearly
        // full size. One that is still moving reads as not shown.
        return go && go->activeInHierarchy() && go->transform()->localScale().x > 0.99f;
    }
    bool PopupActive() { return engine::GameObject::Find(kRoot) != nullptr; }
    // Fires the click event directly and does not check that the button is visible. A failed
    // ASSERT leaves this helper but not the calling test.
    void Tap(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(std::string(kRoot) + "/" + path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // Opens the pop-up at login and waits until the policy frame has grown in.
    void OpenAtLogin() {
        CrossPromotion::showPrivacyWindow(true);
        ASSERT_TRUE(StepUntil([&] { return Shown("Frame"); }));
    }
    bool Agreed() { return engine::Preferences::HasKey(CrossPromotion::PREF_AGREEMENT); }
    // Shows the pop-up again and steps until the policy answer has been handled: the answer
    // crosses a real socket, so a fixed number of frames may end before it lands.
    void ShowAgainAndAwaitTheAnswer() {
        sdk.privacyPopup->showWindow();
        TextLoader* loader = sdk.privacyPopup->textLoader.get();
        ASSERT_NE(loader, nullptr);
        bool answered = false;
        // Wraps the handler in place after showWindow. The capture copies it before the assignment
        // replaces it, so the real handling runs first and the flag turns true once that is done.
        loader->onReceieveText = [&answered, handle = loader->onReceieveText](bool ok) {
            handle(ok);
            answered = true;
        };
        ASSERT_TRUE(StepUntil([&] { return answered; }));
    }
};

TEST_F(PrivacyPopupTest, OutsideTheEuTheAnswerClosesItAndTheStartUpRuns) {
    engine::Services::application().SetLocale("en_US.UTF-8");
    CrossPromotion::showPrivacyWindow(true);
    ASSERT_TRUE(StepUntil([&] { return !session.empty(); }));
    EXPECT_TRUE(Agreed());
    EXPECT_FALSE(Shown("Frame"));
    // Gives the closing animation time to finish before the pop-up is expected to be gone.
    Frames(0.6);
    EXPECT_FALSE(PopupActive());
    EXPECT_TRUE(sdk.thirdParties->activeSelf());
    // Calling rfind with position 0 tests for a prefix. No policy has been stored yet, so the
    // request carries version 0.
    EXPECT_EQ(promo.Requests().at(0).rfind("/v3/privacyPolicy//?gameId=7&cc=US&version=0", 0), 0u);
}

TEST_F(PrivacyPopupTest, AStoredAgreementClosesItAtOnceWithoutAFetch) {
    engine::Preferences::SetInt(CrossPromotion::PREF_AGREEMENT, 1);
    CrossPromotion::showPrivacyWindow(true);
    // Checked without stepping a frame, so the session start has to be reported within the call
    // itself.
    EXPECT_EQ(session, std::vector<SessionStatus>{SessionStatus::INIT});
    EXPECT_FALSE(sdk.privacyPopup->isSendTracker);
    // Waits until other start-up requests have arrived, so that an unwanted policy request would
    // have had its chance to appear in the log.
    ASSERT_TRUE(StepUntil([&] { return promo.Requests().size() >= 2; }));
    EXPECT_TRUE(promo.RequestsTo(Endpoint::Policy).empty());
}

TEST_F(PrivacyPopupTest, InTheEuAFailedFetchClosesWithoutAgreementAndAsksAgainLater) {
    promo.SetStatus(Endpoint::Policy, 500);
    CrossPromotion::showPrivacyWindow(true);
    ASSERT_TRUE(StepUntil([&] { return !PopupActive(); }));
    EXPECT_FALSE(Agreed());
    // The session must wait for the privacy step, so a failed fetch in the EU leaves both the
    // agreement and the start-up open.
    EXPECT_TRUE(session.empty()) << "no start-up without the step";
    promo.SetStatus(Endpoint::Policy, 200);
    OpenAtLogin(); // the next login asks again
}

TEST_F(PrivacyPopupTest, TheVersionDecidesWhichTextShowsAndIsKeptOnlyWithItsText) {
    auto description = [&] { return sdk.privacyPopup->descriptionText->text; };
    // The service sends a backslash and the letter n as two characters, and the pop-up turns them
    // into a real line break.
    promo.SetPolicy(3, "First\\nversion");
    OpenAtLogin();
    EXPECT_EQ(description(), "First\nversion");
    EXPECT_EQ(engine::Preferences::GetInt(View::PrivacyPopup::PRIVACY_POLICY_VERSION), 3);

    // The same version again: the cached text, not the answer's.
    promo.SetPolicy(3, "Other text");
    ShowAgainAndAwaitTheAnswer();
    ASSERT_EQ(promo.RequestsTo(Endpoint::Policy).size(), 2u);
    EXPECT_EQ(description(), "First\nversion");
    // The second request reports the stored version, which is how version 3 comes to be compared
    // with itself.
    EXPECT_NE(promo.RequestsTo(Endpoint::Policy)[1].find("version=3"), std::string::npos);

    // A new version with an empty text stores version 0.
    promo.SetPolicy(4, "");
    ShowAgainAndAwaitTheAnswer();
    ASSERT_EQ(promo.RequestsTo(Endpoint::Policy).size(), 3u);
    // Storing 4 would tie the new version to a text that was never received. With 0 the next
    // request looks like a first one.
    EXPECT_EQ(engine::Preferences::GetInt(View::PrivacyPopup::PRIVACY_POLICY_VERSION), 0);
    // Known escapes become one character, and a doubled backslash becomes a single one. The
    // unknown \q keeps its backslash.
    EXPECT_EQ(View::PrivacyPopup::Unescape(R"(a\nb\tc\\d\qe)"), "a\nb\tc\\d\\qe");
}

TEST_F(PrivacyPopupTest, AgreeingWithTrackingOffShowsTurnOnUntilTheOptOutIsTurnedOff) {
    OpenAtLogin();
    Tap("Frame/AgreeButton");
    ASSERT_TRUE(StepUntil([&] { return Shown("TurnOnOffWindow"); }));
    auto* window = sdk.privacyPopup->turnOnOffWindow.get();
    EXPECT_EQ(window->title->text, "TURN ON");
    EXPECT_EQ(window->instruction->text,
              "Google Setting > Ads > Disable opt out of interest based ads");
    EXPECT_FALSE(Shown("Frame"));
    EXPECT_TRUE(Debug::CaptureContains("android uuid enabled? False"));
    // Agreeing is not stored while the device still opts out of tracking. The key appears after
    // the setting has been changed.
    EXPECT_FALSE(Agreed());

    Tap("TurnOnOffWindow/SettingsButton");
    auto& bridge = device::AndroidBridge::Current();
    ASSERT_TRUE(bridge.IsSettingsPanelOpen());
    bridge.SetOptOut(false); // the player turns tracking on
    bridge.CloseSettingsPanel();
    ASSERT_TRUE(StepUntil([&] { return !PopupActive(); }));
    EXPECT_TRUE(Debug::CaptureContains("is on, good to go"));
    EXPECT_TRUE(Agreed());
    // Waiting for the access request gives the install request time to be logged before it is read
    // by index.
    ASSERT_TRUE(StepUntil([&] { return promo.RequestsTo(Endpoint::Access).size() == 1; }));
    EXPECT_EQ(promo.RequestsTo(Endpoint::Install).at(0),
              Prefix() + "i/android/DE/" + bridge.AdvertisingId());
}

TEST_F(PrivacyPopupTest, DisagreeingLeadsToTurnOffWhichClosesWhenTrackingIsOff) {
    // The test above starts with the opt-out on. Here it is off, so that disagreeing leaves the
    // player something to change.
    device::AndroidBridge::Current().SetOptOut(false); // tracking on
    OpenAtLogin();
    Tap("Frame/DisagreeButton");
    Frames(0.5);
    EXPECT_TRUE(Shown("WaitWindow/Frame"));
    EXPECT_FALSE(Shown("Frame"));
    Tap("WaitWindow/Frame/TurnOffButton");
    Frames(0.6);
    EXPECT_TRUE(Shown("TurnOnOffWindow"));
    EXPECT_EQ(sdk.privacyPopup->turnOnOffWindow->title->text, "TURN OFF");
    // Back goes to the wait window; TURN OFF again, then the opt-out is turned on.
    Tap("TurnOnOffWindow/BackButton");
    Frames(0.6);
    EXPECT_FALSE(Shown("TurnOnOffWindow"));
    Tap("WaitWindow/Frame/TurnOffButton");
    Frames(0.6);
    // No settings panel is opened in this test, so the change has to be noticed while the window
    // is up and frames pass.
    device::AndroidBridge::Current().SetOptOut(true);
    ASSERT_TRUE(StepUntil([&] { return !PopupActive(); }));
    EXPECT_TRUE(Debug::CaptureContains("is off, good to go"));
    // The key is also set for a player who disagreed, so it marks the privacy step as completed,
    // not consent to tracking.
    EXPECT_TRUE(Agreed());
}

TEST_F(PrivacyPopupTest, TheLobbyButtonShowsOnlyInTheEuAndReopensThePolicy) {
    // A stored agreement closes the pop-up at login, but it must not stop the player from reading
    // the policy again through the button.
    engine::Preferences::SetInt(CrossPromotion::PREF_AGREEMENT, 1);
    auto* holder = engine::GameObject::CreateWith<engine::RectTransform>("Lobby");
    auto* button = CreatePrivacyButton(holder->transform(), {1, 1}, {-80, -370}, 120);
    driver.Step(1.0 / 60);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    button->showPrivacy();
    ASSERT_TRUE(StepUntil([&] { return Shown("Frame"); })) << "agreement or not";

    // The region changes after the first button was made, so a new button is created to be judged
    // under the new one.
    engine::Services::application().SetLocale("ko_KR.UTF-8");
    auto* other = CreatePrivacyButton(holder->transform(), {1, 1}, {-80, -370}, 120);
    driver.Step(1.0 / 60);
    EXPECT_FALSE(other->gameObject()->activeSelf());
}

} // namespace
