#include "engine/render/Renderer.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

Renderer::Renderer() {
    if (Driver* d = Driver::Current()) {
        system_ = &d->service<RenderSystem>();
        system_->Add(this);
    }
}

Renderer::~Renderer() {
    if (system_)
        system_->Remove(this);
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial_ =
            std::make_shared<Material>(sharedMaterial_ ? *sharedMaterial_ : Material());
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

Color Renderer::materialColor() const {
    return sharedMaterial_ ? sharedMaterial_->color() : Color::white();
}

bool Renderer::VisibleTo(const Camera& cam) const {
    if (!isActiveAndEnabled() || !cam.isActiveAndEnabled() || !cam.SeesLayer(gameObject()->layer()))
        return false;
    Vector3 lo, hi;
    if (!WorldBounds(lo, hi))
        return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        Vector3 p{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        Vector3 v = cam.WorldToViewportPoint(p);
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
        z0 = std::min(z0, v.z);
        z1 = std::max(z1, v.z);
    }
    return x1 >= 0 && x0 <= 1 && y1 >= 0 && y0 <= 1 && z1 >= cam.nearClipPlane &&
           z0 <= cam.farClipPlane;
}

void Renderer::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (!isActiveAndEnabled())
        return;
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
