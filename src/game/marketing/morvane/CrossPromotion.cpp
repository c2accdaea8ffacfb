#include "game/marketing/morvane/CrossPromotion.h"

#include "engine/Debug.h"
#include "game/core/RunState.h"

namespace Morvane {

namespace {

// The root registered in the current Driver.
struct Registered {
    engine::Ref<CrossPromotion> instance;
};

} // namespace

CrossPromotion* CrossPromotion::Instance() {
    const Registered* slot = FindRunState<Registered>();
    return slot ? slot->instance.get() : nullptr;
}

bool CrossPromotion::RegisterInstance() {
    Registered* slot = RunState<Registered>();
    if (!slot)
        return false;
    CrossPromotion* current = slot->instance.get();
    if (current && current != this)
        return false;
    slot->instance = this;
    return true;
}

void CrossPromotion::addShowAdsToQueue() {
    CrossPromotion* root = Instance();
    // Without the SDK in the scene the launch takes this path every time: a debug line, not
    // a fault the player should see.
    if (!root) {
        Debug::Log("[MORVANE] E : CrossPromotion is null. isInterstitialShowable return true.");
        return;
    }
    root->setPrivacyCompletion();
}

void CrossPromotion::showPrivacyWindow(bool isFirstScreen) {
    CrossPromotion* root = Instance();
    if (!root) {
        Debug::Log("[MORVANE] E : Null Instance. showPrivacyWindow() will NOT be executed.");
        return;
    }
    root->openPrivacyWindow(isFirstScreen);
}

} // namespace Morvane
