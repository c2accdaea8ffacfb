#pragma once
#include <string>

#include "engine/ui/Text.h"
#include "game/core/UI_PopUp.h"

// "SimpleNotice": shows the text it is opened with, with one button that closes it.
class UI_PopUp_SimpleNotice : public UI_PopUp {
public:
    engine::Ref<engine::Text> contentText;
    bool isClicked = false; // one close per opening

    // Shows `sendData` when it is a text (std::string or const char*); else an empty text.
    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    // Builds the notice (panel "Panel", button "Button_Yellow" labelled with the
    // translation of "확인") below `parent`, which must lie under the scene's
    // S_PopUpController and a canvas.
    static UI_PopUp_SimpleNotice* Create(engine::Transform* parent,
                                         const std::string& popUpId = "SimpleNotice");

protected:
    void Awake() override;
};

// The text a notice was opened with, or empty.
std::string NoticeText(const std::any& data);
