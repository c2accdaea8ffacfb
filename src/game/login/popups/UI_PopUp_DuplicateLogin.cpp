/*
 * Ends the application when the notice's button is clicked.
 */
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"

#include "engine/services/Application.h"

void UI_PopUp_DuplicateLogin::ClickOk() {
    engine::Application::Quit();
}
