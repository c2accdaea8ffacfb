#include "game/marketing/morvane/MorvaneTemplate.h"

#include "game/marketing/morvane/CrossPromotion.h"
#include "game/marketing/morvane/CrossPromotionParts.h"
#include "game/marketing/morvane/Interstitial.h"
#include "game/marketing/morvane/MorvaneTracker.h"
#include "game/marketing/morvane/SessionLifeCycle.h"
#include "game/marketing/morvane/SessionRequesters.h"

namespace Morvane {

MorvaneTemplateParts BuildMorvaneTemplate() {
    MorvaneTemplateParts parts;
    auto* rootObject = engine::GameObject::Create("CrossPromotion");
    parts.root = rootObject->AddComponent<CrossPromotion>();
    if (CrossPromotion::Instance() != parts.root)
        return {}; // a later copy: it destroys itself
    engine::Transform* under = rootObject->transform();

    auto* session = engine::GameObject::Create("SessionLifeCycle", under);
    parts.uuidLoader = session->AddComponent<UUIDLoader>();
    parts.accessDataLoader = session->AddComponent<AccessDataLoader>();
    parts.referrerRequester = session->AddComponent<AndroidReferrerRequester>();
    parts.session = session->AddComponent<SessionLifeCycle>();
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
    parts.thirdParties->SetActive(false);
    return parts;
}

} // namespace Morvane
