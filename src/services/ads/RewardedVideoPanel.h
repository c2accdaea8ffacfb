#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace ads {

// The full-screen "video" of the rewarded-video service: a dark backdrop that swallows every
// tap, a video area with a progress bar, a countdown text and a close button. It lives on its
// own top-most canvas, kept across scene loads, until the service destroys it.
class RewardedVideoPanel : public engine::Component {
public:
    static constexpr const char* kObjectName = "RewardedVideo";
    static constexpr int kSortingOrder = 30000;

    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Button> closeButton;

    // Builds the panel over the whole screen; `onClose` runs when the close button is tapped.
    static RewardedVideoPanel* Create(std::function<void()> onClose);

    // Shows the countdown: `remaining` of `total` seconds.
    void ShowProgress(double remaining, double total);

    std::string countdown() const;

    // The countdown text while seconds remain, and once it has run out.
    static std::string CountdownText(double remaining);
};

} // namespace ads
