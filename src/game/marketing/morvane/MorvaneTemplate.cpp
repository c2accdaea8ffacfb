/*
 * Assembles the SDK's objects under one root and wires them together by plain pointers.
 * BuildMorvaneTemplate creates the root first, since the session, the textures and the frame
 * control all point back to it, then the parts, then the two sets of views that take those parts
 * as arguments. The returned struct gives the caller direct access to the main components. The
 * install referrer takes a separate path: a small component reads it at its start and passes it to
 * the requester on the UI thread.
 */
#include "game/marketing/morvane/MorvaneTemplate.h"

#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/ForceUpdate.h"
#include "game/marketing/morvane/Interstitial.h"
#include "game/marketing/morvane/MorvaneTracker.h"
#include "game/marketing/morvane/MorvaneViewsLayout.h"
#include "game/marketing/morvane/PrivacyPopup.h"
#include "game/marketing/morvane/PromotionLifeCycle.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "game/marketing/morvane/TextLoader.h"
#include "services/device/AndroidBridge.h"

namespace Morvane {

namespace {

// Shown while the policy is on its way, and kept when it cannot be had.
constexpr const char* kMorvaneDescription =
    "Privacy Policy\\n\\nWe collect an advertising identifier and basic usage events (installs, "
    "views and taps of our promotions, purchases and watched ads) to measure our marketing and "
    "to recommend our other games.\\n\\nYou can agree or disagree, and change your choice at any "
    "time in the game's settings and in your device's ad settings.";
// The doubled backslashes leave a literal backslash and "n" in the text, not a line break.
constexpr const char* kQyraDescription =
    "Privacy Policy\\n\\nOur partner collects an advertising identifier and basic usage events to "
    "measure its marketing.\\n\\nYou can change your choice at any time in your device's ad "
    "settings.";

// The platform hands the install referrer over once, shortly after the start.
class InstallReferrerSource : public engine::Component {
public:
    // Set by the builder right after the component is added, so it is in place when Start runs.
    engine::Ref<AndroidReferrerRequester> requester;

protected:
    void Start() override {
        std::string referrer = device::AndroidBridge::InstallReferrer();
        // Without a referrer nothing is posted and the requester gets no message from here.
        if (referrer.empty())
            return;
        // The lambda runs later, so it captures copies of the reference and the text instead of
        // this. The requester may be gone by then, which is why get() is tested before the call.
        engine::Ref<AndroidReferrerRequester> target = requester;
        device::AndroidBridge::Current().RunOnUiThread([target, referrer] {
            if (AndroidReferrerRequester* r = target.get())
                r->onNativeMessageReceive(referrer);
        });
    }
};

} // namespace

MorvaneTemplateObjects BuildMorvaneTemplate() {
    MorvaneTemplateObjects parts;
    // One SDK per run. (A scene builder's objects wake only once the builder is done, so the
    // root's own check in Awake comes too late to stop the tree from being built.)
    if (CrossPromotion::Instance())
        return parts;
    auto* rootObject = engine::GameObject::Create("CrossPromotion");
    parts.root = rootObject->AddComponent<CrossPromotion>();
    engine::Transform* under = rootObject->transform();

    auto* session = engine::GameObject::Create("SessionLifeCycle", under);
    parts.uuidLoader = session->AddComponent<UUIDLoader>();
    parts.accessDataLoader = session->AddComponent<AccessDataLoader>();
    parts.referrerRequester = session->AddComponent<AndroidReferrerRequester>();
    parts.session = session->AddComponent<SessionLifeCycle>();
    // Fields can be filled after AddComponent because the objects wake only when the builder has
    // finished; the same holds for the wiring below.
    parts.session->crossPromotion = parts.root;
    parts.session->uuidLoader = parts.uuidLoader;
    parts.session->accessDataLoader = parts.accessDataLoader;
    parts.session->referrerRequester = parts.referrerRequester;

    parts.textureLifeCycle =
        engine::GameObject::Create("TextureLifeCycle", under)->AddComponent<TextureLifeCycle>();
    parts.textureLifeCycle->crossPromotion = parts.root;
    parts.interstitial =
        engine::GameObject::Create("Interstitial", under)->AddComponent<Interstitial>();

    auto* trackers = engine::GameObject::Create("Tracker", under);
    trackers->AddComponent<TrackingEventBridge>();
    parts.tracker = trackers->AddComponent<MorvaneTracker>();

    rootObject->AddComponent<TargetFrameControl>()->crossPromotion = parts.root;

    parts.thirdParties = engine::GameObject::Create("ThirdParties", under);
    // Starts inactive; BuildMorvaneViews receives the object as well.
    parts.thirdParties->SetActive(false);

    auto* textLoader = engine::GameObject::Create("TextLoader", under)->AddComponent<TextLoader>();
    // Both default texts are set before the loader is handed to the views.
    textLoader->morvaneDescription = kMorvaneDescription;
    textLoader->qyraDescription = kQyraDescription;
    MorvaneViews views = BuildMorvaneViews(under, parts.thirdParties, textLoader);
    parts.privacyPopup = views.privacyPopup;
    parts.forceUpdate = views.forceUpdate;
    // Converting to the base class needs the full pop-up types, so the includes of PrivacyPopup.h
    // and ForceUpdate.h must stay even though the pointers alone would compile without them.
    parts.root->privacyPopup = static_cast<engine::Component*>(views.privacyPopup);
    parts.root->forceUpdatePopup = static_cast<engine::Component*>(views.forceUpdate);
    // Has to follow the creation of the root, the session and the texture object, whose pointers
    // it is given.
    parts.promotion = BuildPromotionViews(under, parts.root, parts.session, parts.textureLifeCycle);
    // Added to the session object next to the requester it feeds.
    session->AddComponent<InstallReferrerSource>()->requester = parts.referrerRequester;
    return parts;
}

} // namespace Morvane
