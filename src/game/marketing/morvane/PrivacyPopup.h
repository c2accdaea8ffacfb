#pragma once
// The privacy pop-up for players in the EU and UK, its TURN ON / TURN OFF window and the small
// buttons around it. Screens: hidden; the policy frame; the TURN ON window (agreed, tracking
// off); the wait window (disagreed); the TURN OFF window; closing. Each way out that settles
// the step stores "GDPRAgreement" = 1, wakes "ThirdParties" and starts the SDK (hideSelf).
// A failed policy fetch in the EU closes the pop-up without either, so the next login or the
// lobby's button asks again.
#include <nlohmann/json.hpp>

#include <optional>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/marketing/morvane/AdvertisingIdCheck.h"
#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/TextTool.h"

namespace engine {
class Text;
class RectTransform;
class Scrollbar;
} // namespace engine

namespace Morvane {

class TextLoader;
class ColorTween;
class MorvaneTween;
class ScaleTween;
class RotateTween;

namespace View {

class TurnOnOffWindow;

class PrivacyPopup : public engine::Component, public IPrivacyWindow {
public:
    static constexpr const char* PRIVACY_POLICY_VERSION = "PrivacyPolicyVersion";
    static constexpr const char* PRIVACY_POLICY = "privacyPolicy";

    engine::Ref<ColorTween> showBackgroundColorTweener;
    engine::Ref<ScaleTween> showFrameScaleTweener;
    engine::Ref<ScaleTween> showWaitFrameScaleTweener;
    engine::Ref<engine::GameObject> waitPopupGO;
    engine::Ref<TurnOnOffWindow> turnOnOffWindow;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<TextLoader> textLoader;
    engine::Ref<engine::RectTransform> scrollMe;
    engine::Ref<engine::GameObject> thirdParties;
    engine::Ref<engine::Scrollbar> scrollBar;
    int privacyPolicyVersion = 0;
    bool isSendTracker = true;

    void showWindow() override;
    void hideSelf() override;
    void clearSendTracker() override { isSendTracker = false; }
    void parseData(const nlohmann::json& json);
    void invokeHide();
    void hideWindowWithAgreement();
    void showWaitWindow();
    void showFrameWindow();
    void replaceDescription(const std::string& text);

    // The text with its escapes (\n, \t, \r, \", \\) turned into the characters; others stay.
    static std::string Unescape(const std::string& text);

protected:
    // The set-up runs when the pop-up first wakes, so a window opened in the same call already
    // knows the stored policy version.
    void Awake() override;

private:
    friend class TurnOnOffWindow;
    void onReceieveText(bool isSuccess);
    void extractDescription(const nlohmann::json& json);
    void playShowWindow();
    void hideSelfWithoutThirdparties();
    // Whether the full-screen backdrop catches taps: only while the pop-up asks or shows, not
    // while it hides (else the screen under it ignores taps for the hide's half second).
    void blockTaps(bool block);
    void checkTrackability(bool trackingEnabled);
    void closeWithoutAgreement();
    void onFrameTweenEnd();
    engine::Routine checkAgreement();
    engine::Routine deactivateLater();

    std::optional<TextTool> textTool_;
    AdvertisingIdCheck check_;
    engine::Coroutine checkRoutine_;
    bool checking_ = false;
    bool endRepositions_ = false;
    bool endHides_ = false;
};

class TurnOnOffWindow : public engine::Component {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> instruction;
    engine::Ref<RotateTween> loading;
    engine::Ref<PrivacyPopup> privatyPopup;
    engine::Ref<ScaleTween> butWaitScaleTweener;
    engine::Ref<ScaleTween> scaleTweener;
    int index = 0;

    static const std::vector<std::string>& titleTexts();
    static const std::vector<std::string>& descriptionTexts();
    static const std::vector<std::string>& instructionTexts();

    void showTurnOnWindow();
    void showTurnOffWindow();
    void backToPreviousWindow();
    bool isChecking() const { return checking_; }

private:
    // False when the window closed at once because the device already matches.
    bool showWindow(bool isOn);
    bool hideOnMatch();
    void hideWindow(bool hasFinished);
    engine::Routine checkAdvertisingId();

    AdvertisingIdCheck check_;
    engine::Coroutine checkRoutine_;
    bool checking_ = false;
};

// A button's action: opens the device's ad-privacy settings page.
class RedirectToSettings : public engine::Component {
public:
    void openSettingsPage();
};

// Puts the policy's scroll bar back at the top.
class ScrollToTop : public engine::Component {
public:
    void repositionScrollbar();
};

// The lobby's privacy button: shown only in the EU and UK; reopens the full policy.
class PrivacyButton : public engine::Component {
public:
    void showPrivacy();

protected:
    void Start() override;
};

} // namespace View
} // namespace Morvane
