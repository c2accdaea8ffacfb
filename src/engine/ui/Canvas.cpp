#include "engine/ui/Canvas.h"

#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 Canvas::ScreenSize() {
    Driver* d = Driver::Current();
    if (!d)
        return {540, 960};
    auto& app = d->service<ApplicationService>();
    return {static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight())};
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas())
        return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas())
        return;
    Vector2 screen = ScreenSize();
    float s = scaleFactor();
    // World space of an overlay canvas is screen pixels: centre on the screen, scale to it.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    rt->SetRotation(Quaternion::identity());
    rt->SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(1.0f, parentScale.z)});
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
    if (rt->anchorMin() != rt->anchorMax() || rt->pivot() != Vector2{0.5f, 0.5f}) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
    }
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->sizeDelta() != size)
        rt->SetSizeDelta(size);
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
}

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform()))
        gameObject()->AddComponent<RectTransform>();
    FitToScreen();
}

void Canvas::OnEnable() {
    FitToScreen();
}

std::vector<Canvas*> Canvas::SortedDrawLayers() {
    std::vector<Canvas*> layers;
    auto* all = ComponentRegistry<Canvas>::Current();
    if (!all)
        return layers;
    all->ForEach([&layers](Canvas* c) {
        if (!c->enabled())
            return true;
        bool root = c->isRootCanvas();
        if (!root && !c->overrideSorting)
            return true;
        // A disabled canvas above hides the whole subtree, overriding canvases included.
        bool hidden = false;
        for (Transform* t = c->transform()->parent(); t && !hidden; t = t->parent())
            if (Canvas* above = t->gameObject()->GetComponent<Canvas>())
                hidden = !above->enabled();
        if (!hidden)
            layers.push_back(c);
        return true;
    });
    std::stable_sort(layers.begin(), layers.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return layers;
}

void Canvas::ForceUpdateCanvases() {
    std::vector<Canvas*> roots;
    if (auto* all = ComponentRegistry<Canvas>::Current())
        all->ForEach([&roots](Canvas* c) {
            if (c->isRootCanvas())
                roots.push_back(c);
            return true;
        });
    for (Canvas* c : roots)
        c->FitToScreen();
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform())
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

} // namespace engine
