#include "engine/ui/LayoutRebuilder.h"

#include "engine/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Layout components only read and place rects; children are walked by index so nothing is
// copied, and a child added on the way is laid out too.
void CalculateInputs(Transform* t, int axis) {
    if (!t->gameObject()->activeInHierarchy())
        return;
    for (std::size_t i = 0; i < t->childCount(); ++i)
        CalculateInputs(t->GetChild(i), axis);
    t->gameObject()->ForEachComponent<LayoutGroup>([axis](LayoutGroup* g) {
        if (g->enabled())
            g->CalculateLayoutInput(axis);
    });
}

void SetLayouts(Transform* t, int axis) {
    if (!t->gameObject()->activeInHierarchy())
        return;
    if (t->isRect()) {
        // The element sizes itself before it arranges its children.
        t->gameObject()->ForEachComponent<ContentSizeFitter>([axis](ContentSizeFitter* f) {
            if (f->enabled())
                f->SetLayout(axis);
        });
        t->gameObject()->ForEachComponent<LayoutGroup>([axis](LayoutGroup* g) {
            if (g->enabled())
                g->SetLayout(axis);
        });
    }
    for (std::size_t i = 0; i < t->childCount(); ++i)
        SetLayouts(t->GetChild(i), axis);
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root, axis);
        SetLayouts(root, axis);
    }
}

} // namespace engine
