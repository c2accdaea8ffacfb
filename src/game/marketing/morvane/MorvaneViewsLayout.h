#pragma once
// The SDK template's interface: its own canvas (above the game's pop-ups and the loading cover,
// below the rewarded-video panel) with the privacy pop-up and the force-update pop-up.
#include "engine/Engine.h"

namespace Morvane {

class TextLoader;
namespace View {
class PrivacyPopup;
class ForceUpdate;
class PrivacyButton;
} // namespace View

struct MorvaneViews {
    engine::GameObject* canvas = nullptr;
    View::PrivacyPopup* privacyPopup = nullptr;
    View::ForceUpdate* forceUpdate = nullptr;
};

inline constexpr int kMorvaneCanvasSortingOrder = 20000;

// Builds the views under `root`; `thirdParties` is woken when the privacy step ends and
// `textLoader` fetches the policy.
MorvaneViews BuildMorvaneViews(engine::Transform* root, engine::GameObject* thirdParties,
                               TextLoader* textLoader);

// The lobby's privacy button: a round icon button of `size` at `pos` from `anchor`.
View::PrivacyButton* CreatePrivacyButton(engine::Transform* parent, engine::Vector2 anchor,
                                         engine::Vector2 pos, float size);

} // namespace Morvane
