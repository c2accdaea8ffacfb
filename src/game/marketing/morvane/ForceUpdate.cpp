/*
 * Decides from the loaded rule whether the pop-up stays active, and plays its two tweens only if
 * it does. A failed load hides it before the rule is read.
 */
#include "game/marketing/morvane/ForceUpdate.h"

#include "engine/services/ApplicationService.h"
#include "engine/services/Services.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/PromotionData.h"

namespace Morvane::View {

void ForceUpdate::CheckForceUpdate(bool isSuccess) {
    gameObject()->SetActive(isSuccess);
    if (!isSuccess)
        return;
    const nlohmann::json& result = PromotionData::forceUpdate();
    // The order matters: the key must exist before a const lookup, and get<bool> throws on another
    // type. A missing key, the text "true" or the number 1 all count as no update.
    isForceUpdate = result.is_object() && result.contains("isUpdate") &&
                    result["isUpdate"].is_boolean() && result["isUpdate"].get<bool>();
    if (!isForceUpdate) {
        gameObject()->SetActive(false);
        return;
    }
    // Either tween may be absent; the pop-up then appears without that motion.
    if (ColorTween* backdrop = showBackgroundColorTweener.get())
        backdrop->play();
    if (ScaleTween* frame = showFrameScaleTweener.get())
        frame->play();
}

void ForceUpdate::OpenUpdateURL() {
    std::string url = "market://details?id=" + androidBundleIdentifier;
    if (!engine::ApplicationService::IsOpenableUrl(url)) {
        Logger::error("Can NOT open the store page: " + url);
        return;
    }
    engine::Services::application().OpenURL(url);
}

} // namespace Morvane::View
