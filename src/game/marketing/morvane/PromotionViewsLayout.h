#pragma once
// The promotion's part of the SDK template, on its own canvas (reference resolution
// 1242 x 2208, below the privacy pop-up): "ViewLifeCycle", "TypeImage" (a dimmed backdrop, the
// 1000 x 1500 picture, a check button and a close button) and "TypeSlide" (the scroll view
// with "Content", the slide and dot templates, "Navigation", the same two buttons). Every
// view's image starts out not catching taps, so the hidden promotion never blocks the game.
#include "engine/Engine.h"

namespace Morvane {

class CrossPromotion;
class SessionLifeCycle;
class TextureLifeCycle;
class CrossPromotionUIEventHandler;
namespace Badge {
class Badge;
}
namespace View {
class ViewLifeCycle;
class Hider;
} // namespace View

struct PromotionViews {
    engine::GameObject* canvas = nullptr;
    View::ViewLifeCycle* viewLifeCycle = nullptr;
    CrossPromotionUIEventHandler* handler = nullptr;
    View::Hider* imageHider = nullptr;
    View::Hider* slideHider = nullptr;
};

inline constexpr int kPromotionCanvasSortingOrder = 19990;

PromotionViews BuildPromotionViews(engine::Transform* root, CrossPromotion* crossPromotion,
                                   SessionLifeCycle* session, TextureLifeCycle* textures);

// A badge of `size` at `pos` from `anchor`: a tappable raw image that fades in with its icon.
Badge::Badge* CreateBadge(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                          float size);

} // namespace Morvane
