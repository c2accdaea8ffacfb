/*
 * Builds one card for both puzzle scenes, with the variant choosing only the exit button and its
 * handler. The lobby hooks are not set here: the caller has to assign them on the returned pop-up
 * before the exit button can lead anywhere.
 */
#include "game/lobby/popups/UI_PopUp_Setting.h"

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/SettingRows.h"

// The settings card: the three switch rows, continue, and give up or leave.
UI_PopUp_Setting* UI_PopUp_Setting::Create(engine::Transform* parent, const std::string& popUpId,
                                           Variant variant) {
    auto frame = ui_build::BuildPopUpFrame(popUpId, parent, {900, 880}, Translate::Text("설정"));
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_Setting>(frame, popUpId);
    // The rows are tied to the component, so it has to be attached first.
    setting_rows::Add(frame.panel, popUp, 220, 160);
    engine::Button* cont =
        ui_build::AddButton(frame.panel, "ContinueButton", "Button_Green", {330, 130}, {-185, 140},
                            Translate::Text("계속하기"));
    // Both exit buttons take the same place and size, but differ in name, label and handler:
    // giving up asks for confirmation, leaving a quest game does not.
    const bool isOnce = variant == Variant::OnceGame;
    engine::Button* leave =
        isOnce ? ui_build::AddButton(frame.panel, "GiveUpButton", "Button_Red", {330, 130},
                                     {185, 140}, Translate::Text("포기하기"))
               : ui_build::AddButton(frame.panel, "LeaveButton", "Button_Red", {330, 130},
                                     {185, 140}, Translate::Text("나가기"));

    ui_build::OnClick(cont, popUp, &UI_PopUp_Setting::ClickContinue);
    ui_build::OnClick(leave, popUp,
                      isOnce ? &UI_PopUp_Setting::ClickLobbyFromMainGame
                             : &UI_PopUp_Setting::ClickLobbyFromQuestGame);
    frame.root->SetActive(true);
    return popUp;
}
