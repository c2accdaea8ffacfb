#pragma once
#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// "Credit": who made the game, opened from the lobby's settings. One close per opening.
class UI_PopUp_Credit : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "Credit";

    bool isClicked = false;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    // Builds the pop-up (the text "CreditText", the button "CloseButton") below `parent`,
    // which must lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_Credit* Create(engine::Transform* parent);
};
