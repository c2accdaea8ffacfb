/*
 * Passes one close per opening to the base class; OpenPopUp clears the flag that ClosePopUp sets.
 */
#include "game/lobby/popups/UI_PopUp_Credit.h"

void UI_PopUp_Credit::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_Credit::ClosePopUp() {
    if (isClicked)
        return;
    isClicked = true;
    UI_PopUp::ClosePopUp();
}
