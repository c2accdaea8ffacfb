#pragma once
#include <any>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"

// Base of every dialog: a panel that scales in and out over a dimming backdrop, opened,
// closed and toggled by id through the scene's S_PopUpController.
//
// A pop-up object must be active when its scene is built, so that its creation hook
// wires the events; it hides itself before the first frame.
class UI_PopUp : public engine::Component {
public:
    // Raised to open without data, to open with a data value, and to close. Scenes may
    // subscribe listeners of their own besides the ones the pop-up adds.
    engine::Signal<> onOpenEvent;
    engine::Signal<const std::any&> onOpenEventWithData;
    engine::Signal<> onCloseEvent;

    engine::Ref<engine::Transform> popUpTrans;   // the panel that scales
    engine::Ref<engine::Graphic> popUpBackImage; // the backdrop that fades
    bool isVertical = false; // collapse the panel's height (true) or width (false)
    std::string popUpId;
    bool isNowOpen = false; // from the start of an opening to the start of a closing

    static constexpr float kBackdropAlpha = 0.7f;
    static constexpr float kDuration = 0.2f;

    virtual void OpenPopUp(const std::any& sendData = {});
    virtual void OpenPopUpWithData(const std::any& sendData);
    virtual void ClosePopUp();

    engine::Vector3 CollapsedScale() const;

protected:
    void Awake() override; // creation hook
    void Start() override; // hides the pop-up
    // The first half of an opening: marked open, shown, the backdrop fading in.
    void ShowOverBackdrop();
};
