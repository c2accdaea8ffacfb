#pragma once
#include <string>

#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// "Exit": the quit confirmation of the lobby and the puzzle scenes, toggled by the back
// key. One closing action per opening: further taps during the closing do nothing.
class UI_PopUp_Exit : public UI_PopUp {
public:
    bool isClosed = false;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;
    void ClickQuit();

    // Builds the pop-up (buttons "CancelButton" and "QuitButton") below `parent`, which
    // must lie under the scene's S_PopUpController and a canvas.
    static UI_PopUp_Exit* Create(engine::Transform* parent, const std::string& popUpId = "Exit");
};
