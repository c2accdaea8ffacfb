/*
 * Each canvas layer gets a starting context from the objects above it, then its tree is walked
 * depth first, and a parent's own graphics are reported before its children. The context (group
 * alpha, gates and clip) is passed down by value, so a change made for one child never reaches its
 * siblings. The layer, the running depth and the scratch lists live in the walker and last for the
 * whole walk.
 */
#include "engine/ui/UiTraversal.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <deque>

namespace engine {

// No value in a means unlimited, so b passes unchanged. Rects that don't meet give a zero-size
// rect, not an empty optional, which would mean no clipping. With x ranges 0 to 10 and 20 to 30,
// x0 is 20 and x1 is raised from 10 to 20.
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

// With several enabled Masks, one that hides its graphic is enough to clear showGraphic. A
// RectMask2D clips but leaves showGraphic alone.
bool HasMask(GameObject* go, bool& showGraphic) {
    showGraphic = true;
    bool any = false;
    go->ForEachComponent<Mask>([&](Mask* m) {
        if (m->enabled()) {
            any = true;
            showGraphic = showGraphic && m->showMaskGraphic;
        }
    });
    go->ForEachComponent<RectMask2D>([&](RectMask2D* m) { any = any || m->enabled(); });
    return any;
}

Rect MaskRect(GameObject* go) {
    auto* rt = AsRect(go->transform());
    return rt ? rt->worldRect() : Rect{};
}

// An inherited alpha of 0.5 and a group alpha of 0.8 give 0.4, or 0.8 if the group ignores its
// parents. That reset also drops what earlier groups on the same object contributed, but leaves
// the clip.
void ApplyGroups(GameObject* go, Context& ctx) {
    go->ForEachComponent<CanvasGroup>([&ctx](CanvasGroup* g) {
        if (!g->enabled())
            return;
        if (g->ignoreParentGroups) {
            ctx.alpha = 1;
            ctx.interactable = true;
            ctx.blocksRaycasts = true;
        }
        ctx.alpha *= g->alpha;
        ctx.interactable = ctx.interactable && g->interactable;
        ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
    });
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
            // The layer's own root passes true here, or it would skip itself.
            if (!isLayerRoot && c->overrideSorting)
                return; // drawn as its own layer
        }
        ApplyGroups(go, ctx);
        bool showMaskGraphic = true;
        bool masks = HasMask(go, showMaskGraphic);
        std::vector<Graphic*>& graphics = Scratch(scratchDepth);
        graphics.clear();
        go->ForEachComponent<Graphic>([&graphics](Graphic* g) { graphics.push_back(g); });
        for (Graphic* g : graphics) {
            if (!g->enabled())
                continue;
            UiVisit v;
            v.graphic = g;
            v.layer = layer;
            v.layerIndex = layerIndex;
            // Disabled graphics take no number, and the count carries on from layer to layer.
            v.depth = depth++;
            v.alpha = ctx.alpha;
            v.interactable = ctx.interactable;
            v.blocksRaycasts = ctx.blocksRaycasts;
            v.drawn = !masks || showMaskGraphic;
            v.clip = ctx.clip;
            fn(v);
        }
        // Narrowed after the object's own graphics are reported, so a mask clips its children and
        // not itself.
        if (masks)
            ctx.clip = IntersectClip(ctx.clip, MaskRect(go));
        // Visitors read only, but keep to the list as it was should one add or remove a child.
        std::vector<Transform*>& kids = Children(scratchDepth);
        kids = go->transform()->children();
        // Children must use the next level's lists, because this level's kids are still being
        // iterated.
        ++scratchDepth;
        for (Transform* child : kids)
            Visit(child->gameObject(), ctx, false);
        --scratchDepth;
    }

    // Per-depth scratch lists, kept across walks so a walk allocates nothing once warm.
    std::vector<Graphic*>& Scratch(std::size_t depth) { return Level(depth).graphics; }
    std::vector<Transform*>& Children(std::size_t depth) { return Level(depth).children; }
    struct Lists {
        std::vector<Graphic*> graphics;
        std::vector<Transform*> children;
    };
    Lists& Level(std::size_t depth) {
        if (levels.size() <= depth)
            levels.resize(depth + 1);
        return levels[depth];
    }
    std::deque<Lists>& levels; // a deque: growing it keeps the outer levels' lists in place
    std::size_t scratchDepth = 0;
};

// What the hierarchy above a nested layer does to it.
Context ContextAbove(GameObject* go) {
    // Starts at the parent, since Visit applies the object's own groups and masks itself.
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
        // The show result is ignored here: it concerns the mask's own graphic, not what lies
        // below.
        if (HasMask(t->gameObject(), show))
            ctx.clip = IntersectClip(ctx.clip, MaskRect(t->gameObject()));
    }
    return ctx;
}

} // namespace

void WalkCanvases(const std::function<void(const UiVisit&)>& fn) {
    // One set of scratch lists per nesting of walks (a visitor could start another walk).
    static std::deque<std::deque<Walker::Lists>> pool;
    static std::size_t nesting = 0;
    if (pool.size() <= nesting)
        pool.resize(nesting + 1);
    std::deque<Walker::Lists>& levels = pool[nesting];
    ++nesting;
    // Lowers the nesting even when a visitor throws, so the next walk finds its own lists again.
    struct Leave {
        ~Leave() { --nesting; }
    } leave;
    Walker w{fn, 0, 0, nullptr, levels};
    std::vector<Canvas*> layers = Canvas::SortedDrawLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Canvas* c = layers[i];
        w.layer = c;
        w.layerIndex = static_cast<int>(i);
        w.Visit(c->gameObject(), ContextAbove(c->gameObject()), true);
    }
}

} // namespace engine
