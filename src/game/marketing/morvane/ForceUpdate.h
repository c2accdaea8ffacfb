#pragma once
// The force-update pop-up: queued by the host game with CrossPromotion::addCheckForceUpdateToQueue,
// it comes into view when the access answer's rule says this version must be replaced. Its
// button opens the app's store page; a "market://" address is refused by the application, which
// opens only http(s) links, so the refusal is logged.
#include <string>

#include "engine/Engine.h"
#include "game/marketing/morvane/CrossPromotion.h"

namespace Morvane {

class ColorTween;
class ScaleTween;

namespace View {

class ForceUpdate : public engine::Component, public IForceUpdateCheck {
public:
    engine::Ref<ColorTween> showBackgroundColorTweener;
    engine::Ref<ScaleTween> showFrameScaleTweener;
    std::string androidBundleIdentifier;
    std::string appleStoreAppId;
    bool isForceUpdate = false;

    void CheckForceUpdate(bool isSuccess) override;
    void OpenUpdateURL();
};

} // namespace View
} // namespace Morvane
