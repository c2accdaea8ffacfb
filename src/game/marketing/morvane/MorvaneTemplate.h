#pragma once
// Builds the marketing SDK's object tree, rooted at "CrossPromotion" and kept across scene
// loads: the root with its frame-rate control, "SessionLifeCycle" with the three start-up
// requesters, "TextureLifeCycle", "Interstitial", the trackers and an empty "ThirdParties".
// A second build in the same run destroys its own root (one SDK per run).
#include "engine/Engine.h"

namespace Morvane {

class CrossPromotion;
class SessionLifeCycle;
class UUIDLoader;
class AccessDataLoader;
class AndroidReferrerRequester;
class TextureLifeCycle;
class Interstitial;
class MorvaneTracker;

struct MorvaneTemplateParts {
    CrossPromotion* root = nullptr;
    SessionLifeCycle* session = nullptr;
    UUIDLoader* uuidLoader = nullptr;
    AccessDataLoader* accessDataLoader = nullptr;
    AndroidReferrerRequester* referrerRequester = nullptr;
    TextureLifeCycle* textureLifeCycle = nullptr;
    Interstitial* interstitial = nullptr;
    MorvaneTracker* tracker = nullptr;
    engine::GameObject* thirdParties = nullptr;
};

MorvaneTemplateParts BuildMorvaneTemplate();

} // namespace Morvane
