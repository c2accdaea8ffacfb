/*
 * Keeps press, hover and selection flags from the event handlers and turns them into one state,
 * which picks the tint of a graphic. The handlers change a flag and then call ApplyState, which
 * works the state out afresh, so no state is stored that could disagree with the flags.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Selectable::tintGraphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v)
        return;
    interactable_ = v;
    if (!v) {
        // The press is forgotten, so turning the element on again under a held pointer does not
        // read as pressed. pointerInside_ stays, so it can be highlighted at once.
        pointerDown_ = false;
        if (EventSystem* es = EventSystem::current())
            if (es->currentSelectedGameObject() == gameObject())
                es->SetSelectedGameObject(nullptr);
    }
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() &&
           CanvasGroup::EffectOn(gameObject()).interactable;
}

bool Selectable::IsPressed() const {
    return IsInteractable() && pointerDown_ && pointerInside_;
}

// The order of the tests is the priority: a selected element under the pointer shows Selected, not
// Highlighted, and a press outranks both.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (IsPressed())
        return SelectionState::Pressed;
    if (hasSelection_)
        return SelectionState::Selected;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    if (transition != Transition::ColorTint)
        return;
    Graphic* g = tintGraphic();
    if (!g)
        return;
    switch (currentSelectionState()) {
    case SelectionState::Normal:
        g->tint = colors.normalColor;
        break;
    case SelectionState::Highlighted:
        g->tint = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        g->tint = colors.pressedColor;
        break;
    case SelectionState::Selected:
        g->tint = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        g->tint = colors.disabledColor;
        break;
    }
}

void Selectable::Awake() {
    ApplyState();
}
void Selectable::OnEnable() {
    ApplyState();
}

void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
    // Written directly, not through ApplyState, whose state depends on isActiveAndEnabled and
    // could come out as Disabled here.
    if (Graphic* g = tintGraphic())
        if (transition == Transition::ColorTint)
            g->tint = colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pointerDown_ = true;
    // Selecting may call back into OnSelect; the press is already recorded by then, so the tint
    // comes out as Pressed either way.
    if (EventSystem* es = EventSystem::current())
        es->SetSelectedGameObject(gameObject());
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a release counts even if the element was turned
    // off during the press.
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    ApplyState();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    ApplyState();
}

} // namespace engine
