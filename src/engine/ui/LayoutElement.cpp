/*
 * Decides the size an element wants on one axis by asking its enabled components in turn. A value
 * set on the LayoutElement wins, then the LayoutGroup answers; graphics have a say in preferred
 * sizes only. GetPreferredSize builds on GetMinSize, so its result is never below the minimum.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

template <class T> T* FirstEnabled(RectTransform* rect) {
    T* found = nullptr;
    rect->gameObject()->ForEachComponent<T>([&found](T* c) {
        // The walk goes on after a match, so the check on `found` is what keeps the first enabled
        // component.
        if (!found && c->enabled())
            found = c;
    });
    return found;
}

LayoutElement* ElementOf(RectTransform* rect) {
    return FirstEnabled<LayoutElement>(rect);
}

LayoutGroup* GroupOf(RectTransform* rect) {
    return FirstEnabled<LayoutGroup>(rect);
}

// Value of the content itself (group or graphic); -1 when it has none.
float ContentPreferred(RectTransform* rect, int axis) {
    float best = -1;
    if (LayoutGroup* g = GroupOf(rect))
        best = std::max(best, g->preferredSize(axis));
    // The largest wish wins when a group and several graphics share the object.
    rect->gameObject()->ForEachComponent<Graphic>([&best, axis](Graphic* gr) {
        if (gr->enabled())
            best = std::max(best, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
    });
    return best;
}

} // namespace

bool LayoutUtility::IgnoresLayout(RectTransform* rect) {
    LayoutElement* e = ElementOf(rect);
    return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
    if (!rect)
        return 0;
    if (LayoutElement* e = ElementOf(rect)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        // Zero is a real answer: minWidth 0 overrides a group that needs 80, while -1 passes the
        // question on.
        if (v >= 0)
            return v;
    }
    if (LayoutGroup* g = GroupOf(rect))
        return std::max(0.0f, g->minSize(axis));
    return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
    if (!rect)
        return 0;
    float min = GetMinSize(rect, axis);
    if (LayoutElement* e = ElementOf(rect)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0)
            return std::max(min, v);
    }
    // Content without a size gives -1, which the maximum turns into the minimum.
    return std::max(min, ContentPreferred(rect, axis));
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
    if (!rect)
        return 0;
    if (LayoutElement* e = ElementOf(rect)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0)
            return v;
    }
    if (LayoutGroup* g = GroupOf(rect))
        return std::max(0.0f, g->flexibleSize(axis));
    // Zero means the element takes no share of spare space.
    return 0;
}

} // namespace engine
