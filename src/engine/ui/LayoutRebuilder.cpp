#include "engine/ui/LayoutRebuilder.h"

#include "engine/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void CalculateInputs(Transform* t, int axis) {
    if (!t->gameObject()->activeInHierarchy())
        return;
    std::vector<Transform*> kids = t->children();
    for (Transform* c : kids)
        CalculateInputs(c, axis);
    for (LayoutGroup* g : t->gameObject()->GetComponents<LayoutGroup>())
        if (g->enabled())
            g->CalculateLayoutInput(axis);
}

void SetLayouts(Transform* t, int axis) {
    if (!t->gameObject()->activeInHierarchy())
        return;
    if (dynamic_cast<RectTransform*>(t)) {
        // The element sizes itself before it arranges its children.
        for (ContentSizeFitter* f : t->gameObject()->GetComponents<ContentSizeFitter>())
            if (f->enabled())
                f->SetLayout(axis);
        for (LayoutGroup* g : t->gameObject()->GetComponents<LayoutGroup>())
            if (g->enabled())
                g->SetLayout(axis);
    }
    std::vector<Transform*> kids = t->children();
    for (Transform* c : kids)
        SetLayouts(c, axis);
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
