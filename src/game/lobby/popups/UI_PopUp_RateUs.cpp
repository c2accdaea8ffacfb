/*
 * Both buttons share isClosed: OpenPopUp clears it, and the first tap sets it before closing, so a
 * second tap can neither close again nor open the store.
 */
#include "game/lobby/popups/UI_PopUp_RateUs.h"

#include "game/core/M_GameManager.h"

void UI_PopUp_RateUs::OpenPopUp(const std::any& sendData) {
    isClosed = false;
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_RateUs::ClickClosePopUp() {
    if (isClosed)
        return;
    isClosed = true;
    ClosePopUp();
}

void UI_PopUp_RateUs::ClickRate() {
    if (isClosed)
        return;
    isClosed = true;
    ClosePopUp();
    if (auto* game = M_GameManager::Instance())
        game->ClickRate();
}
