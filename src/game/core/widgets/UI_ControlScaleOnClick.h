#pragma once
#include "engine/Engine.h"
#include "engine/ui/EventInterfaces.h"

// Press feedback: the target shrinks a little while pressed and returns to its rest scale
// when released, left or clicked.
class UI_ControlScaleOnClick : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler,
                               public engine::IPointerExitHandler,
                               public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Transform> targetTrans; // own transform when unset
    bool firstScaleIsOne = false;
    float punchScale = 0.95f;

    // Turns the feedback on or off; a target that was giving feedback returns to rest first.
    void ControlActivePunchScale(bool isActive);
    bool isActivePunchScale() const { return isActivePunchScale_; }
    engine::Vector3 firstScale() const { return firstScale_; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void Start() override;

private:
    // Takes the rest scale once the target is known (the target may be set after waking).
    void TakeRestScale();
    engine::Transform* Target();
    void ScaleTo(engine::Vector3 scale);

    engine::Vector3 firstScale_{1, 1, 1};
    bool isActivePunchScale_ = true;
    bool restTaken_ = false;
};
