/*
 * Drives a promotion from the access answer to the screen. onPromotionDataLoad starts the images,
 * their callback leads to onTextureLoad, and that sets the state, runs the queue and may call
 * show(). The state has to change before the queue runs, because queued entries call show(), which
 * acts only in LOAD_SUCCESS. The static entries find the root through Instance() at the time of
 * the call.
 */
#include "game/marketing/morvane/CrossPromotion.h"

#include "engine/Debug.h"
#include "engine/services/Preferences.h"
#include "game/core/RunState.h"
#include "game/marketing/morvane/InHouseTracker.h"
#include "game/marketing/morvane/Interstitial.h"
#include "game/marketing/morvane/PromotionData.h"
#include "game/marketing/morvane/PromotionLifeCycle.h"

namespace Morvane {

namespace {

// The root registered in the current Driver.
struct Registered {
    engine::Ref<CrossPromotion> instance;
};

} // namespace

const std::vector<const char*>& CrossPromotion::EU_CODES() {
    static const std::vector<const char*> codes = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
    return codes;
}

SceneChecker* CrossPromotion::sceneChecker() const {
    return sceneChecker_.get();
}

TextureLifeCycle* CrossPromotion::textureLifeCycle() const {
    return textureLifeCycle_.get();
}

Interstitial* CrossPromotion::interstitial() const {
    return interstitial_.get();
}

CrossPromotion* CrossPromotion::Instance() {
    const Registered* slot = FindRunState<Registered>();
    // A missing slot means no root has registered yet, and callers must handle null.
    return slot ? slot->instance.get() : nullptr;
}

void CrossPromotion::Awake() {
    Registered* slot = RunState<Registered>();
    CrossPromotion* current = slot->instance.get();
    engine::DontDestroyOnLoad(gameObject());
    if (current && current != this) {
        engine::Destroy(gameObject()); // one root per run; a scene's copy goes
        return;
    }
    slot->instance = this;
}

void CrossPromotion::Start() {
    // A copy that Awake has given up may still get here; it must not touch the state or add
    // components.
    if (Instance() != this)
        return;
    if (!Config::didCrossPromotionIDSet()) {
        // Unset is the game's default (no marketing service): the line goes to the log file,
        // not to the player's terminal.
        Debug::Log("[MORVANE] E : Please set cross promotion ID X(");
        // Leaves the image counter unset, so a later successful answer would still end in
        // onTextureLoad(false).
        return;
    }
    setState(Status::INIT);
    sceneChecker_ = gameObject()->AddComponent<SceneChecker>();
    if (engine::GameObject* o = engine::GameObject::Find("TextureLifeCycle"))
        textureLifeCycle_ = o->GetComponent<TextureLifeCycle>();
    if (engine::GameObject* o = engine::GameObject::Find("Interstitial"))
        interstitial_ = o->GetComponent<Interstitial>();
    // The only way back from the images to the state machine; it is set here, so loading must not
    // finish before Start has run.
    if (TextureLifeCycle* textures = textureLifeCycle_.get())
        textures->onAllTextureLoad = [this](bool ok) { onTextureLoad(ok); };
}

void CrossPromotion::OnDestroy() {
    // Keeps a discarded copy from announcing DESTROY while the real root lives on.
    if (Instance() != this)
        return;
    setState(Status::DESTROY);
    if (onDestroy)
        onDestroy();
}

// Stores the state first, so a listener that asks state() sees the new one. Setting the same
// status again still tells the listeners. If a listener sets another state, that inner round
// finishes before the remaining listeners hear the outer status.
void CrossPromotion::setState(Status status) {
    state_ = status;
    // Listeners added while the state is being told wait for the next change.
    const std::size_t count = stateListeners_.size();
    for (std::size_t i = 0; i < count && i < stateListeners_.size(); ++i) {
        // Called through a copy: a listener may subscribe another, and the growing vector would
        // move the function while it runs.
        auto fn = stateListeners_[i].fn;
        if (fn)
            fn(status);
    }
}

engine::SubscriptionId CrossPromotion::SubscribeStateChange(std::function<void(Status)> listener) {
    // Ids count up from 1, so 0 is never handed out.
    stateListeners_.push_back({++lastListenerId_, std::move(listener)});
    return lastListenerId_;
}

void CrossPromotion::UnsubscribeStateChange(engine::SubscriptionId id) {
    // Empties the entry instead of erasing it, which keeps the indexes of a running setState loop
    // valid and silences the listener at once.
    for (auto& l : stateListeners_)
        if (l.id == id)
            l.fn = nullptr;
}

void CrossPromotion::AddToLoadQueue(std::function<void(bool)> entry) {
    onLoadData_.push_back(std::move(entry));
}

void CrossPromotion::runLoadQueue(bool isSuccess) {
    // Entries added during the run wait for the next load end. Nothing is removed, so an entry
    // runs again after each load. Entries are called unchecked and must not be empty.
    const std::size_t count = onLoadData_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = onLoadData_[i];
        entry(isSuccess);
    }
}

void CrossPromotion::onPromotionDataLoad(bool isSuccess) {
    if (!isSuccess) {
        setState(Status::LOAD_FAIL);
        // Runs while the state is LOAD_FAIL, so a queued show() stops at its state check. The
        // hide() below then moves on to HIDE without calling onClose, as nothing was shown.
        runLoadQueue(false);
        Logger::error("Could NOT Load Promotion Data.");
        hide();
        return;
    }
    if (TextureLifeCycle* textures = textureLifeCycle_.get())
        textures->load();
    else
        onTextureLoad(false); // a template without its image counter can never load
}

void CrossPromotion::onTextureLoad(bool isSuccess) {
    if (!isSuccess) {
        setState(Status::LOAD_FAIL);
        runLoadQueue(false);
        hide();
        return;
    }
    setState(Status::LOAD_SUCCESS);
    runLoadQueue(true);
    // If a queued entry has already shown the promotion, the state is SHOW and this call only
    // notes the scene, so the exposure is sent once.
    if (sceneChecker_ && sceneChecker_->isShowableScene())
        show();
}

void CrossPromotion::show() {
    // Noted before the state check, so a request that comes too early is recorded too.
    if (sceneChecker_)
        sceneChecker_->saveCalledShowScene();
    // Also refuses after hide(): from HIDE, only another successful load makes showing possible
    // again.
    if (state_ != Status::LOAD_SUCCESS)
        return;
    setState(Status::SHOW);
    triggerShowEvent();
    if (onShow)
        onShow();
}

void CrossPromotion::hide() {
    // Has to be read before setState overwrites it; onClose runs only for a promotion that was on
    // screen.
    if (state_ == Status::SHOW && onClose)
        onClose();
    setState(Status::HIDE);
}

void CrossPromotion::triggerShowEvent() {
    auto* tracker = gameObject()->AddComponent<ExposeTracker>();
    const CrossPromotionData& cp = PromotionData::crossPromotionData();
    tracker->trigger(cp.type, cp.gameId);
}

void CrossPromotion::setPrivacyCompletion() {
    // Goes through the static, which looks up the root again when the queue runs. The load result
    // is passed on but not used there; the root's state decides.
    AddToLoadQueue([](bool isSuccess) { showAds(isSuccess); });
}

void CrossPromotion::addShowAdsToQueue() {
    CrossPromotion* root = Instance();
    if (!root) {
        Logger::error("Null Instance. addShowAdsToQueue() will NOT be executed.");
        return;
    }
    root->setPrivacyCompletion();
}

void CrossPromotion::showAds(bool) {
    CrossPromotion* root = Instance();
    if (!root) {
        Logger::error("Null Instance. showAds() will NOT be executed.");
        return;
    }
    root->show();
}

void CrossPromotion::addCheckForceUpdateToQueue() {
    CrossPromotion* root = Instance();
    if (!root) {
        Logger::error("Null Instance. addCheckForceUpdateToQueue() will NOT be executed.");
        return;
    }
    // The reference is copied when queued and resolved when run, so a pop-up assigned to the root
    // later is not seen by this entry.
    engine::Ref<engine::Component> popup = root->forceUpdatePopup;
    root->AddToLoadQueue([popup](bool isSuccess) {
        if (auto* check = engine::ComponentCast<IForceUpdateCheck>(popup.get()))
            check->CheckForceUpdate(isSuccess);
        else
            Logger::error("The force-update pop-up is missing from the template.");
    });
}

// Shows the window unless this is the first screen and an agreement is already stored. A call with
// false reopens it whatever is stored. Only the presence of the key counts, not its value.
void CrossPromotion::showPrivacyWindow(bool isFirstScreen) {
    CrossPromotion* root = Instance();
    if (!root) {
        Logger::error("Null Instance. showPrivacyWindow() will NOT be executed.");
        return;
    }
    engine::Component* popup = root->privacyPopup.get();
    auto* window = engine::ComponentCast<IPrivacyWindow>(popup);
    if (!window) {
        Logger::error("The privacy pop-up is missing from the template.");
        return;
    }
    if (!popup->gameObject()->activeSelf())
        popup->gameObject()->SetActive(true);
    if (!isFirstScreen || !engine::Preferences::HasKey(PREF_AGREEMENT)) {
        window->showWindow();
        return;
    }
    window->clearSendTracker();
    window->hideSelf();
}

bool CrossPromotion::IsEURegion() {
    // The match is exact and case-sensitive: "DE" is found, "de" or an empty region is not.
    std::string region = Util::getRegion();
    for (const char* code : EU_CODES())
        if (region == code)
            return true;
    return false;
}

Company CrossPromotion::getCompany() {
    CrossPromotion* root = Instance();
    if (!root) {
        Logger::error("Null Instance. getCompany() gives Morvane.");
        return Company::Morvane;
    }
    return root->company;
}

bool CrossPromotion::isInterstitialShowable() {
    CrossPromotion* root = Instance();
    if (!root || !root->interstitial()) {
        Logger::error("CrossPromotion is null. isInterstitialShowable return true.");
        // Without a root or interstitial there is nothing to hold the caller back, so the answer
        // is yes.
        return true;
    }
    return root->interstitial()->isShowable();
}

void CrossPromotion::reportShowInterstitial() {
    CrossPromotion* root = Instance();
    if (!root || !root->interstitial()) {
        Logger::error("CrossPromotion is null. reportShowInterstitial() will NOT be executed.");
        return;
    }
    root->interstitial()->stampLastShowTime();
}

const nlohmann::json& CrossPromotion::ExtraData() {
    return PromotionData::extraData();
}

const nlohmann::json& CrossPromotion::ForceUpdate() {
    return PromotionData::forceUpdate();
}

} // namespace Morvane
