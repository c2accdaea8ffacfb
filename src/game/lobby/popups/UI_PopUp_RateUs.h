#pragma once
#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// "RateUs": asks for a store rating once the first quest reward asked for it. One closing
// action per opening: taps during the closing do nothing.
class UI_PopUp_RateUs : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "RateUs";

    bool isClosed = false;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickClosePopUp();
    // Closes, then opens the store page.
    void ClickRate();

    // Builds the pop-up (buttons "LaterButton" and "RateButton") below `parent`, which must
    // lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_RateUs* Create(engine::Transform* parent);
};
