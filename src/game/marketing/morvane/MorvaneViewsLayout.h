#pragma once
// The SDK template's interface: its own canvas (above the game's pop-ups and the loading cover,
// below the rewarded-video panel) with the privacy pop-up and the force-update pop-up.
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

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

// The SDK layouts' own helpers: an object's rect, and a child that fills its parent.
engine::RectTransform* RectOf(engine::GameObject* go);
engine::GameObject* Stretched(engine::Transform* parent, const char* name);

// Builds the views under `root`; `thirdParties` is woken when the privacy step ends and
// `textLoader` fetches the policy.
MorvaneViews BuildMorvaneViews(engine::Transform* root, engine::GameObject* thirdParties,
                               TextLoader* textLoader);

// The lobby's privacy button: a round icon button of `size` at `pos` from `anchor`.
View::PrivacyButton* CreatePrivacyButton(engine::Transform* parent, engine::Vector2 anchor,
                                         engine::Vector2 pos, float size);

} // namespace Morvane
