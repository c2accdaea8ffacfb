/*
 * Turns taps into one selection at a time: Tap finds the selectable under a camera ray, or null,
 * and hands it to Select, which moves the selector's reference and lets the old and new objects
 * flip their own flags and fire their signals.
 */
#include "engine/render/SelectableObject.h"

#include "engine/GameObject.h"
#include "engine/render/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"

namespace engine {

void SelectableObject::Select(const Finger* finger) {
    if (selected_)
        return;
    selected_ = true;
    onSelect.Fire(finger);
}

void SelectableObject::Deselect() {
    if (!selected_)
        return;
    selected_ = false;
    onDeselect.Fire();
}

void SelectableObject::OnDestroy() {
    // Cleared without firing onDeselect, so subscribers hear nothing when a selected object is
    // destroyed.
    selected_ = false;
}

SelectableObject* TapSelector::Tap(const Finger& finger) {
    Camera* cam = camera ? camera.get() : Camera::main();
    SelectableObject* hit = nullptr;
    RaycastHit h;
    if (cam && Physics::Raycast(cam->ScreenPointToRay(finger.screenPosition), h, Physics::Infinity,
                                layerMask))
        hit = h.collider->gameObject()->GetComponentInParent<SelectableObject>();
    Select(hit, &finger);
    return hit;
}

void TapSelector::Select(SelectableObject* s, const Finger* finger) {
    SelectableObject* old = selected_.get();
    // The current object passes through when its own flag was cleared directly, so it can be
    // selected again.
    if (old == s && (!s || s->isSelected()))
        return;
    // Stored before the signals fire, so handlers that read selected() see the new choice.
    selected_ = s;
    if (old && old != s)
        old->Deselect();
    if (s)
        s->Select(finger);
}

} // namespace engine
