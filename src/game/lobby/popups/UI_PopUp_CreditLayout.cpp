/*
 * Assembles the credits pop-up from the shared frame, label and button helpers, attaches the
 * component to the frame and binds the close button to it.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/UI_PopUp_Credit.h"

// The credits card: the text and one close button.
UI_PopUp_Credit* UI_PopUp_Credit::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {860, 1000}, Translate::Text("크레딧"));
    ui_build::Label(frame.panel->transform(), "CreditText", Translate::Text("크레딧텍스트"), 46,
                    {740, 600}, {0, 40});
    engine::Button* close = ui_build::AddButton(frame.panel, "CloseButton", "Button_Yellow",
                                                {330, 130}, {0, 120}, Translate::Text("확인"));
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_Credit>(frame, kPopUpId);
    ui_build::OnClick(close, popUp, &UI_PopUp_Credit::ClosePopUp);
    // Activated last, so the component is attached and its button bound before the root wakes.
    frame.root->SetActive(true);
    return popUp;
}
