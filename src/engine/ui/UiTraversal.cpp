#include "engine/ui/UiTraversal.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

std::optional<Rect> IntersectClip(const std::optional<Rect>& a, const Rect& b) {
    if (!a)
        return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

namespace {

struct Context {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
};

bool HasMask(GameObject* go, bool& showGraphic) {
    showGraphic = true;
    bool any = false;
    for (Mask* m : go->GetComponents<Mask>())
        if (m->enabled()) {
            any = true;
            showGraphic = showGraphic && m->showMaskGraphic;
        }
    for (RectMask2D* m : go->GetComponents<RectMask2D>())
        if (m->enabled())
            any = true;
    return any;
}

Rect MaskRect(GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    return rt ? rt->worldRect() : Rect{};
}

void ApplyGroups(GameObject* go, Context& ctx) {
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled())
            continue;
        if (g->ignoreParentGroups) {
            ctx.alpha = 1;
            ctx.interactable = true;
            ctx.blocksRaycasts = true;
        }
        ctx.alpha *= g->alpha;
        ctx.interactable = ctx.interactable && g->interactable;
        ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
    }
}

struct Walker {
    const std::function<void(const UiVisit&)>& fn;
    int depth = 0;
    int layerIndex = 0;
    Canvas* layer = nullptr;

    void Visit(GameObject* go, Context ctx, bool isLayerRoot) {
        if (!go->activeInHierarchy())
            return;
        if (Canvas* c = go->GetComponent<Canvas>()) {
            if (!c->enabled())
                return;
            if (!isLayerRoot && c->overrideSorting)
                return; // drawn as its own layer
        }
        ApplyGroups(go, ctx);
        bool showMaskGraphic = true;
        bool masks = HasMask(go, showMaskGraphic);
        for (Graphic* g : go->GetComponents<Graphic>()) {
            if (!g->enabled())
                continue;
            UiVisit v;
            v.graphic = g;
            v.layer = layer;
            v.layerIndex = layerIndex;
            v.depth = depth++;
            v.alpha = ctx.alpha;
            v.interactable = ctx.interactable;
            v.blocksRaycasts = ctx.blocksRaycasts;
            v.drawn = !masks || showMaskGraphic;
            v.clip = ctx.clip;
            fn(v);
        }
        if (masks)
            ctx.clip = IntersectClip(ctx.clip, MaskRect(go));
        // Children may be added or removed by callers later; take a copy of the list now.
        std::vector<Transform*> kids = go->transform()->children();
        for (Transform* child : kids)
            Visit(child->gameObject(), ctx, false);
    }
};

// What the hierarchy above a nested layer does to it.
Context ContextAbove(GameObject* go) {
    Context ctx;
    Transform* parent = go->transform()->parent();
    if (!parent)
        return ctx;
    auto e = CanvasGroup::EffectOn(parent->gameObject());
    ctx.alpha = e.alpha;
    ctx.interactable = e.interactable;
    ctx.blocksRaycasts = e.blocksRaycasts;
    for (Transform* t = parent; t; t = t->parent()) {
        bool show;
        if (HasMask(t->gameObject(), show))
            ctx.clip = IntersectClip(ctx.clip, MaskRect(t->gameObject()));
    }
    return ctx;
}

} // namespace

void WalkCanvases(const std::function<void(const UiVisit&)>& fn) {
    Walker w{fn};
    std::vector<Canvas*> layers = Canvas::SortedDrawLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Canvas* c = layers[i];
        w.layer = c;
        w.layerIndex = static_cast<int>(i);
        w.Visit(c->gameObject(), ContextAbove(c->gameObject()), true);
    }
}

} // namespace engine
