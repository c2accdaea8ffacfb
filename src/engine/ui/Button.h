#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Runs onClick when the button is active and interactable.
    void OnPointerClick(PointerEventData& e) override;
    // As a click would, without a pointer.
    void Press();
};

} // namespace engine
