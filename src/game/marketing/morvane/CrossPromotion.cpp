#include "game/marketing/morvane/CrossPromotion.h"

#include "engine/Debug.h"

namespace Morvane {

engine::Ref<CrossPromotion>& CrossPromotion::Slot() {
    static engine::Ref<CrossPromotion> instance;
    return instance;
}

CrossPromotion* CrossPromotion::Instance() {
    return Slot().get();
}

bool CrossPromotion::RegisterInstance() {
    CrossPromotion* current = Slot().get();
    if (current && current != this)
        return false;
    Slot() = this;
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
