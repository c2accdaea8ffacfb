/*
 * Gives each opening one outcome: closing and quitting share a flag, so whichever comes first
 * blocks the other until the next OpenPopUp.
 */
#include "game/lobby/popups/UI_PopUp_Exit.h"

#include "engine/services/Application.h"

void UI_PopUp_Exit::OpenPopUp(const std::any& sendData) {
    isClosed = false;
    UI_PopUp::OpenPopUp(sendData);
}

void UI_PopUp_Exit::ClosePopUp() {
    if (isClosed)
        return;
    isClosed = true;
    UI_PopUp::ClosePopUp();
}

void UI_PopUp_Exit::ClickQuit() {
    if (isClosed)
        return;
    isClosed = true;
    engine::Application::Quit();
}
