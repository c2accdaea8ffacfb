#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Morvane {

// The marketing SDK's static entry points, as the login scene calls them. The SDK's root
// component registers itself as the instance when it is created; while none exists, each
// entry logs its no-instance line and does nothing else. Both return at once.
class CrossPromotion : public engine::Component {
public:
    // The registered root, or null.
    static CrossPromotion* Instance();

    // Adds the promotion display to what the SDK runs once its promotion data has loaded.
    static void addShowAdsToQueue();
    // Opens the privacy window, or settles it at once on a first screen whose agreement is
    // stored already.
    static void showPrivacyWindow(bool isFirstScreen);

protected:
    // The root's side of the entries above.
    virtual void setPrivacyCompletion() = 0;
    virtual void openPrivacyWindow(bool isFirstScreen) = 0;

    // Registers this root unless a live one exists; false for a later copy.
    bool RegisterInstance();
};

} // namespace Morvane
