#pragma once
// The marketing SDK's root and static facade. It lives on the template object
// "CrossPromotion", kept across scene loads, and runs the promotion's state machine:
//
//   INIT --access failed--> LOAD_FAIL -> HIDE
//   INIT --all images loaded--> LOAD_SUCCESS --show()--> SHOW --hide()--> HIDE
//
// The game reaches it only through the statics: the login queues the promotion's show and
// opens the privacy window; the lobby's privacy button asks for the region and reopens it.
// Without a root each entry logs its line and does nothing. The queue (`onLoadData`) runs its
// entries in order once per load end with the load's result. OnStateChange listeners run
// synchronously inside the state setter, in subscription order.
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

class SceneChecker;
class TextureLifeCycle;
class Interstitial;

// What the root needs of its privacy pop-up and force-update pop-up; the pop-ups of the
// template implement them.
class IPrivacyWindow {
public:
    virtual ~IPrivacyWindow() = default;
    virtual void showWindow() = 0;
    virtual void hideSelf() = 0;
    virtual void clearSendTracker() = 0;
};

class IForceUpdateCheck {
public:
    virtual ~IForceUpdateCheck() = default;
    virtual void CheckForceUpdate(bool isSuccess) = 0;
};

class CrossPromotion : public engine::Component {
public:
    enum class Status {
        INIT = 0,
        LOAD_SUCCESS = 1,
        LOAD_FAIL = 2,
        SHOW = 3,
        HIDE = 4,
        DESTROY = 5
    };

    static constexpr const char* PREF_AGREEMENT = "GDPRAgreement";
    // EU and UK regions, in which the privacy pop-up shows.
    static const std::vector<const char*>& EU_CODES();

    // The registered root, or null.
    static CrossPromotion* Instance();

    static void addShowAdsToQueue();
    static void showAds(bool placeHolder);
    static void addCheckForceUpdateToQueue();
    static void showPrivacyWindow(bool isFirstScreen);
    static bool IsEURegion();
    static Company getCompany();
    static bool isInterstitialShowable();
    static void reportShowInterstitial();
    static const nlohmann::json& ExtraData();
    static const nlohmann::json& ForceUpdate();

    // Template data and references.
    Company company = Company::Morvane;
    engine::Ref<engine::Component> privacyPopup;     // an IPrivacyWindow
    engine::Ref<engine::Component> forceUpdatePopup; // an IForceUpdateCheck
    std::function<void()> onShow;
    std::function<void()> onClose;
    std::function<void()> onDestroy;

    Status state() const { return state_; }
    void setState(Status status);
    engine::SubscriptionId SubscribeStateChange(std::function<void(Status)> listener);
    void UnsubscribeStateChange(engine::SubscriptionId id);

    void show();
    void hide();
    void onPromotionDataLoad(bool isSuccess);
    void onTextureLoad(bool isSuccess);
    void setPrivacyCompletion();
    void triggerShowEvent();
    // Adds an entry to the queue run when loading ends.
    void AddToLoadQueue(std::function<void(bool)> entry);

    SceneChecker* sceneChecker() const;
    TextureLifeCycle* textureLifeCycle() const;
    Interstitial* interstitial() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void runLoadQueue(bool isSuccess);

    Status state_ = Status::INIT;
    struct Listener {
        engine::SubscriptionId id;
        std::function<void(Status)> fn;
    };
    std::vector<Listener> stateListeners_;
    engine::SubscriptionId lastListenerId_ = 0;
    std::vector<std::function<void(bool)>> onLoadData_;
    engine::Ref<SceneChecker> sceneChecker_;
    engine::Ref<TextureLifeCycle> textureLifeCycle_;
    engine::Ref<Interstitial> interstitial_;
};

} // namespace Morvane
