#pragma once
// Builds the marketing SDK's object tree, rooted at "CrossPromotion" and kept across scene
// loads: the root with its frame-rate control, "SessionLifeCycle" with the three start-up
// requesters, "TextureLifeCycle", "Interstitial", the trackers, an empty "ThirdParties", the
// policy's text loader, the SDK's canvas with the privacy and force-update pop-ups, and the
// promotion's canvas with its views (PromotionViewsLayout.h).
// A second build in the same run destroys its own root (one SDK per run).
#include "engine/Engine.h"
#include "game/marketing/morvane/PromotionViewsLayout.h"

namespace Morvane {

class CrossPromotion;
class SessionLifeCycle;
class UUIDLoader;
class AccessDataLoader;
class AndroidReferrerRequester;
class TextureLifeCycle;
class Interstitial;
class MorvaneTracker;
namespace View {
class PrivacyPopup;
class ForceUpdate;
} // namespace View

struct MorvaneTemplateObjects {
    CrossPromotion* root = nullptr;
    SessionLifeCycle* session = nullptr;
    UUIDLoader* uuidLoader = nullptr;
    AccessDataLoader* accessDataLoader = nullptr;
    AndroidReferrerRequester* referrerRequester = nullptr;
    TextureLifeCycle* textureLifeCycle = nullptr;
    Interstitial* interstitial = nullptr;
    MorvaneTracker* tracker = nullptr;
    engine::GameObject* thirdParties = nullptr;
    View::PrivacyPopup* privacyPopup = nullptr;
    View::ForceUpdate* forceUpdate = nullptr;
    PromotionViews promotion;
};

MorvaneTemplateObjects BuildMorvaneTemplate();

} // namespace Morvane
