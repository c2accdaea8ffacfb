/*
 * Walks a player through the consent step. showWindow asks for the policy text, onReceieveText
 * opens the frame or closes it, and agreeing starts a poll of the advertising answer that ends in
 * invokeHide or in the TURN ON window. That second window polls too, and hands control back
 * through invokeHide once the device matches. The frame tween has one end callback for growing and
 * shrinking, so endRepositions_ and endHides_ must be right before the tween plays. Both classes
 * guard their polling routine with checking_.
 */
#include "game/marketing/morvane/PrivacyPopup.h"

#include "engine/services/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "game/marketing/morvane/TextLoader.h"
#include "services/device/AndroidBridge.h"

namespace Morvane::View {

namespace {

constexpr double kCheckEverySeconds = 0.1;
constexpr double kWindowCheckEverySeconds = 0.5;
constexpr float kScrollHandleSize = 0.08560523f;

} // namespace

// Text `a\nb`, written with a backslash and the letter n, comes out as a, a line break and b.
std::string PrivacyPopup::Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second test keeps a lone backslash at the end of the text and stops text[i + 1] from
        // reading past it.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[i + 1];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += '\\';
            out += next;
            break; // an unknown escape stays as written
        }
        // Steps over the escape's second character. Otherwise two backslashes followed by n would
        // give a backslash and then a line break instead of a backslash and the letter n.
        ++i;
    }
    return out;
}

void PrivacyPopup::Awake() {
    // The callback captures nothing of the pop-up and hands the result to UUIDLoader, so an answer
    // that comes late does not depend on this object.
    device::AndroidBridge::Current().RequestAdvertisingIdentifier(
        [](const std::string& id, bool tracking, const std::string&) {
            UUIDLoader::SetAdvertisingResult(id, tracking);
        });
    if (engine::Preferences::HasKey(PRIVACY_POLICY_VERSION))
        privacyPolicyVersion = engine::Preferences::GetInt(PRIVACY_POLICY_VERSION);
    // extractDescription uses textTool_ without a check, so parseData must not run before this.
    textTool_.emplace();
    if (TextLoader* loader = textLoader.get())
        replaceDescription(loader->readDeafultDescription());
    // Set once for all plays of the frame; the flags decide what each end does.
    if (ScaleTween* frame = showFrameScaleTweener.get())
        frame->onEnd = [this] { onFrameTweenEnd(); };
    hideSelfWithoutThirdparties();
}

void PrivacyPopup::replaceDescription(const std::string& text) {
    engine::Text* description = descriptionText.get();
    if (!description)
        return;
    // The text has to be set before preferredHeight is read, or the height would belong to the
    // previous text.
    description->text = Unescape(text);
    if (engine::RectTransform* content = scrollMe.get()) {
        float height = description->preferredHeight();
        description->rectTransform()->SetSizeWithCurrentAnchors(
            engine::RectTransform::Axis::Vertical, height);
        // The scrolled area is 500 units taller than the text: a text 1200 high gives 1700. The
        // width stays.
        content->SetSizeDelta({content->sizeDelta().x, height + 500});
    }
}

void PrivacyPopup::blockTaps(bool block) {
    if (ColorTween* backdrop = showBackgroundColorTweener.get())
        if (auto* graphic = backdrop->GetComponent<engine::Graphic>())
            graphic->raycastTarget = block;
}

// The part of hiding that settles nothing: no agreement is stored and no session starts. Awake and
// a failed fetch use it alone, hideSelf adds the rest. Clearing endHides_ keeps a later end of the
// frame tween from calling hideSelf again.
void PrivacyPopup::hideSelfWithoutThirdparties() {
    blockTaps(false);
    if (TurnOnOffWindow* window = turnOnOffWindow.get())
        window->transform()->SetLocalScale({0, 0, 0});
    endHides_ = false;
}

// Runs after growing as well as after shrinking. The scroll bar is reset only once the frame has
// grown, and hideSelf waits until it has shrunk.
void PrivacyPopup::onFrameTweenEnd() {
    if (endRepositions_)
        if (engine::Scrollbar* bar = scrollBar.get())
            if (auto* top = bar->GetComponent<ScrollToTop>())
                top->repositionScrollbar();
    if (endHides_)
        hideSelf();
}

void PrivacyPopup::showWindow() {
    TextLoader* loader = textLoader.get();
    if (!loader) {
        Logger::error("The privacy pop-up has no text loader.");
        return;
    }
    // Comes after the loader test, so a missing loader does not leave the screen blocked, and
    // before the request, so taps do not pass through while the text loads.
    blockTaps(true);
    // The answer may come after the pop-up is gone, so the callback looks it up again through a
    // Ref instead of keeping a bare this.
    loader->request([self = engine::Ref<PrivacyPopup>(this)](bool ok) {
        if (PrivacyPopup* popup = self.get())
            popup->onReceieveText(ok);
    });
}

// Outside the region the step counts as settled without a question: hideSelf stores the agreement
// and starts the session.
void PrivacyPopup::parseData(const nlohmann::json& json) {
    if (CrossPromotion::IsEURegion())
        extractDescription(json);
    else
        hideSelf();
}

// With version 3 stored, an answer of 3 shows the cached text; an answer of 4 shows the new text,
// saves it and then stores 4. An answer without a readable version changes nothing.
void PrivacyPopup::extractDescription(const nlohmann::json& json) {
    std::optional<int> answered =
        PromotionData::IntOf(json, MorvaneHttpConfig::RES_PARAM_PRIVACY_POLICY_VERSION);
    if (!answered)
        return;
    int version = *answered;
    if (version == privacyPolicyVersion) {
        // An empty cache leaves the text already on screen, at first the default one from Awake.
        std::string cached = textTool_->loadTextFromCache(PRIVACY_POLICY);
        if (!cached.empty())
            replaceDescription(cached);
        return;
    }
    // A new version that comes without its text is not stored, so the next answer is compared with
    // the old version again.
    if (!json.contains(PRIVACY_POLICY))
        return;
    std::string text = PromotionData::TextOf(json, PRIVACY_POLICY);
    // Also reached when the value is not a string. Storing 0 makes a later answer with any other
    // version count as new.
    if (text.empty()) {
        version = 0;
    } else {
        replaceDescription(text);
        // The version is kept only with its text: otherwise a later launch would find the
        // version equal, no cached text, and show the default text for good.
        if (!textTool_->saveText(PRIVACY_POLICY, text))
            return;
    }
    engine::Preferences::SetInt(PRIVACY_POLICY_VERSION, version);
    engine::Preferences::Save();
    // Kept equal to the stored value, so a second answer in the same run is compared with the
    // right version.
    privacyPolicyVersion = version;
}

// A failure closes the pop-up in both regions, but only outside the EU does it settle the step. A
// success outside the EU needs nothing here, because parseData is what hides the pop-up there.
void PrivacyPopup::onReceieveText(bool isSuccess) {
    bool eu = CrossPromotion::IsEURegion();
    if (!isSuccess) {
        if (eu)
            closeWithoutAgreement();
        else
            hideSelf();
        return;
    }
    if (eu)
        playShowWindow();
}

void PrivacyPopup::closeWithoutAgreement() {
    Logger::info("The privacy policy could not be fetched; it is asked again next time.");
    hideSelfWithoutThirdparties();
    StartCoroutine(deactivateLater());
}

void PrivacyPopup::playShowWindow() {
    // A poll left from an earlier showing could otherwise close the window that is just opening.
    if (checking_) {
        StopCoroutine(checkRoutine_);
        checking_ = false;
    }
    ScaleTween* frame = showFrameScaleTweener.get();
    if (frame) {
        if (engine::Transform* bar = frame->transform()->Find("InnerTextBox/Scrollbar"))
            scrollBar = bar->gameObject()->GetComponent<engine::Scrollbar>();
        // Set before play, since the end callback reads them: growing must reset the scroll bar
        // and must not close the pop-up.
        endRepositions_ = true;
        endHides_ = false;
    }
    if (ColorTween* backdrop = showBackgroundColorTweener.get())
        backdrop->play();
    if (frame)
        frame->play();
}

// Further taps while the poll runs are ignored, so only one routine waits for the answer.
void PrivacyPopup::hideWindowWithAgreement() {
    if (checking_)
        return;
    check_.reset();
    // Must come before StartCoroutine: the routine's first pass runs at once and may already clear
    // the flag. Setting it afterwards would leave it true, and later taps would do nothing.
    checking_ = true;
    checkRoutine_ = StartCoroutine(checkAgreement());
}

engine::Routine PrivacyPopup::checkAgreement() {
    while (true) {
        if (auto answer = check_.tick()) {
            checking_ = false;
            Debug::Log(std::string("android uuid enabled? ") +
                       (answer->trackingEnabled ? "True" : "False"));
            checkTrackability(answer->trackingEnabled);
            co_return;
        }
        // Real time, so the poll goes on even while game time is stopped.
        co_await engine::WaitForSecondsRealtime{kCheckEverySeconds};
    }
}

void PrivacyPopup::checkTrackability(bool trackingEnabled) {
    if (trackingEnabled) {
        invokeHide();
        return;
    }
    if (TurnOnOffWindow* window = turnOnOffWindow.get())
        window->showTurnOnWindow();
    if (ScaleTween* frame = showFrameScaleTweener.get()) {
        // endHides_ is left alone on purpose. The TURN ON window may have found a match at once
        // and called invokeHide, which sets the flag; clearing it here would lose that close.
        endRepositions_ = false;
        frame->startDelay = 0;
        frame->playReverse();
    }
}

// hideSelf has to run exactly when nothing is left to shrink: at once without a visible frame,
// otherwise from onFrameTweenEnd.
void PrivacyPopup::invokeHide() {
    ScaleTween* frame = showFrameScaleTweener.get();
    if (!frame) {
        hideSelf();
    } else if (frame->reversed()) {
        endRepositions_ = false;
        endHides_ = true; // the frame is shrinking already: close when it is gone
    } else if (frame->transform()->localScale() == frame->from) {
        hideSelf(); // the frame is hidden (a TURN ON/OFF window closed): nothing to shrink
    } else {
        frame->startDelay = 0;
        endRepositions_ = false;
        endHides_ = true;
        frame->playReverse();
    }
    if (ColorTween* backdrop = showBackgroundColorTweener.get()) {
        backdrop->startDelay = 0;
        backdrop->playReverse();
    }
}

// The stored 1 means the step is settled, not that tracking is on: players outside the EU and
// those who turned tracking off end here too. It is saved before the session starts.
void PrivacyPopup::hideSelf() {
    engine::Preferences::SetInt(CrossPromotion::PREF_AGREEMENT, 1);
    engine::Preferences::Save();
    hideSelfWithoutThirdparties();
    if (engine::GameObject* parties = thirdParties.get(); parties && !parties->activeSelf())
        parties->SetActive(true);
    SessionLifeCycle::initializeCrossPromotionSession();
    if (gameObject()->activeInHierarchy())
        StartCoroutine(deactivateLater());
}

engine::Routine PrivacyPopup::deactivateLater() {
    // Leaves time for the backdrop's fade, which invokeHide may start only after hideSelf has
    // returned.
    co_await engine::WaitForSecondsRealtime{0.5};
    gameObject()->SetActive(false);
}

void PrivacyPopup::showWaitWindow() {
    if (engine::GameObject* wait = waitPopupGO.get())
        wait->SetActive(true);
    if (ScaleTween* waitFrame = showWaitFrameScaleTweener.get())
        waitFrame->play();
    if (ScaleTween* frame = showFrameScaleTweener.get()) {
        endRepositions_ = false;
        frame->playReverse();
    }
}

// endRepositions_ was cleared when the frame shrank, so coming back does not move the scroll bar
// to the top.
void PrivacyPopup::showFrameWindow() {
    if (ScaleTween* frame = showFrameScaleTweener.get())
        frame->play();
}

// ---- the TURN ON / TURN OFF window -------------------------------------------------------

const std::vector<std::string>& TurnOnOffWindow::titleTexts() {
    // The order matches index in all three lists: 0 is turning on, 1 is turning off.
    static const std::vector<std::string> texts = {"TURN ON", "TURN OFF"};
    return texts;
}

const std::vector<std::string>& TurnOnOffWindow::descriptionTexts() {
    static const std::string text = "You can agree or disagree on our privacy policy. You can "
                                    "change the status anytime if you need to change it.";
    static const std::vector<std::string> texts = {text, text};
    return texts;
}

const std::vector<std::string>& TurnOnOffWindow::instructionTexts() {
    static const std::vector<std::string> texts = {
        "Google Setting > Ads > Disable opt out of interest based ads",
        "Google Setting > Ads > Enable opt out of interest based ads"};
    return texts;
}

bool TurnOnOffWindow::showWindow(bool isOn) {
    index = isOn ? 0 : 1;
    if (engine::Text* t = title.get())
        t->text = titleTexts()[index];
    if (engine::Text* t = description.get())
        t->text = descriptionTexts()[index];
    if (engine::Text* t = instruction.get())
        t->text = instructionTexts()[index];
    if (RotateTween* spinner = loading.get())
        spinner->enableRotation(true);
    // A running check is replaced, not kept, because index may have changed and the new direction
    // needs a fresh start.
    if (checking_)
        StopCoroutine(checkRoutine_);
    check_.reset();
    checking_ = true;
    checkRoutine_ = StartCoroutine(checkAdvertisingId());
    return checking_; // the first check ran at once and may have closed the window
}

void TurnOnOffWindow::showTurnOnWindow() {
    // Playing after an instant close would bring the window back while the pop-up is already
    // closing.
    if (showWindow(true))
        if (ScaleTween* scale = scaleTweener.get())
            scale->play();
}

void TurnOnOffWindow::showTurnOffWindow() {
    if (showWindow(false))
        if (ScaleTween* scale = scaleTweener.get())
            scale->play();
}

// Compares UUIDLoader's current value with the direction asked for: index 0 with tracking on
// closes, index 0 with tracking off goes on waiting.
bool TurnOnOffWindow::hideOnMatch() {
    bool tracking = UUIDLoader::isTrackingEnabled();
    if (tracking && index == 0) {
        Debug::Log("is on, good to go");
        hideWindow(true);
        return true;
    }
    if (!tracking && index == 1) {
        Debug::Log("is off, good to go");
        hideWindow(true);
        return true;
    }
    return false;
}

void TurnOnOffWindow::hideWindow(bool hasFinished) {
    // hideOnMatch gets here from inside the routine itself, which then ends through its own
    // co_return; the back button gets here from outside.
    if (checking_) {
        checking_ = false;
        StopCoroutine(checkRoutine_);
    }
    if (RotateTween* spinner = loading.get())
        spinner->enableRotation(false);
    if (ScaleTween* scale = scaleTweener.get()) {
        scale->startDelay = 0;
        scale->playReverse();
    }
    if (!hasFinished)
        return;
    // The pop-up's hideSelf writes the same value again and saves it.
    engine::Preferences::SetInt(CrossPromotion::PREF_AGREEMENT, 1);
    if (PrivacyPopup* popup = privatyPopup.get())
        popup->invokeHide();
}

engine::Routine TurnOnOffWindow::checkAdvertisingId() {
    while (checking_) {
        // Tested before the first wait, which is what lets showWindow report that no window is
        // needed.
        if (hideOnMatch())
            co_return;
        if (auto answer = check_.tick())
            Debug::Log(std::string("android uuid enabled? ") +
                       (answer->trackingEnabled ? "True" : "False"));
        co_await engine::WaitForSecondsRealtime{kWindowCheckEverySeconds};
    }
}

void TurnOnOffWindow::backToPreviousWindow() {
    hideWindow(false);
    // index tells where the player came from: 1 returns to the wait window, 0 to the policy frame.
    if (index == 1) {
        if (ScaleTween* wait = butWaitScaleTweener.get())
            wait->play();
    } else if (PrivacyPopup* popup = privatyPopup.get()) {
        popup->showFrameWindow();
    }
}

void RedirectToSettings::openSettingsPage() {
    auto& bridge = device::AndroidBridge::Current();
    std::string error;
    // Nothing here waits for the page's result; an open TurnOnOffWindow notices a changed setting
    // through its own polling.
    if (!bridge.StartActivityForResult(bridge.CurrentActivity(),
                                       device::AndroidBridge::kAdsPrivacyIntent, 0, &error))
        Logger::error("Can NOT open the ad privacy settings: " + error);
}

void ScrollToTop::repositionScrollbar() {
    if (auto* bar = GetComponent<engine::Scrollbar>()) {
        bar->SetValue(1);
        bar->SetSize(kScrollHandleSize);
    }
}

void PrivacyButton::Start() {
    gameObject()->SetActive(CrossPromotion::IsEURegion());
}

void PrivacyButton::showPrivacy() {
    CrossPromotion::showPrivacyWindow(false);
}

} // namespace Morvane::View
