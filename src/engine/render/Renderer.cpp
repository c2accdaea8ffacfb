/*
 * Holds what renderers share: the material, the visibility test and the visible flag with its
 * callbacks. RenderList::UpdateVisibility drives the last two, calling VisibleTo for the cameras
 * and then SetVisible with the combined answer.
 */
#include "engine/render/Renderer.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

Renderer::Renderer() {
    RenderSystem::Ensure(); // the visibility pass runs once anything can be seen
}

// Copies the shared material on first use, so changes through this reference do not reach other
// renderers. Later calls return the same copy. With no material set, it starts from a default one.
Material& Renderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial_ =
            std::make_shared<Material>(sharedMaterial_ ? *sharedMaterial_ : Material());
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

Color Renderer::materialColor() const {
    // White leaves a colour unchanged when multiplied, so a missing material means no tint.
    return sharedMaterial_ ? sharedMaterial_->color() : Color::white();
}

bool Renderer::VisibleTo(const Camera& cam) const {
    if (!isActiveAndEnabled() || !cam.isActiveAndEnabled())
        return false;
    return VisibleTo(cam, cam.viewportProjection());
}

bool Renderer::VisibleTo(const Camera& cam, const ViewportProjection& view) const {
    if (!isActiveAndEnabled() || !cam.isActiveAndEnabled() || !cam.SeesLayer(gameObject()->layer()))
        return false;
    Vector3 lo, hi;
    if (!WorldBounds(lo, hi))
        return false;
    // A flat box (a sprite's) repeats corners; a repeat cannot move a min or max, so project
    // each distinct corner once. Bitwise equality keeps -0 and +0 apart.
    auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    // Each bit marks an axis with no extent. For a flat z, skip is 4 and corners 4 to 7 drop out,
    // leaving four; a single point leaves only corner 0.
    const int skip =
        (same(lo.x, hi.x) ? 1 : 0) | (same(lo.y, hi.y) ? 2 : 0) | (same(lo.z, hi.z) ? 4 : 0);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        if (k & skip)
            continue;
        Vector3 p{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        Vector3 v = view.WorldToViewportPoint(p);
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
        z0 = std::min(z0, v.z);
        z1 = std::max(z1, v.z);
    }
    // Tests overlap of ranges, not corners inside: x from -0.5 to 1.5 covers the whole view and
    // counts as seen.
    return x1 >= 0 && x0 <= 1 && y1 >= 0 && y0 <= 1 && z1 >= cam.nearClipPlane &&
           z0 <= cam.farClipPlane;
}

void Renderer::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    // Set before the handlers run, so they read the new state and a nested call with the same
    // value returns at once. An inactive renderer still records the change but calls no handlers.
    visible_ = visible;
    if (!isActiveAndEnabled())
        return;
    // A handler may destroy the object; the reference then tests false and the loop ends before
    // touching its other components.
    Ref<GameObject> go(gameObject());
    for (IVisibilityHandler* h : gameObject()->GetComponents<IVisibilityHandler>()) {
        if (!go)
            return;
        auto* c = dynamic_cast<Component*>(h);
        if (c && !c->isActiveAndEnabled())
            continue;
        if (visible)
            h->OnBecameVisible();
        else
            h->OnBecameInvisible();
    }
}

} // namespace engine
