/*
 * Walks from an object towards its root, folding each enabled group's settings into one effect; a
 * null object gives the neutral default.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject* go) {
    Effect e;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            // Tested only after the loop, so other groups on this same object still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop)
            break;
    }
    return e;
}

} // namespace engine
