/*
 * Assembles the quit confirmation: frame, question and two buttons first, then the component,
 * whose methods the buttons call. The root is activated at the end, when all of this is in place.
 */
#include "game/lobby/popups/UI_PopUp_Exit.h"

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The quit confirmation: the question, and the cancel and quit buttons.
UI_PopUp_Exit* UI_PopUp_Exit::Create(engine::Transform* parent, const std::string& popUpId) {
    auto frame = ui_build::BuildPopUpFrame(popUpId, parent, {820, 560}, Translate::Text("종료"));
    engine::GameObject* content =
        engine::GameObject::Create("ContentText", frame.panel->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    contentRect->SetAnchors({0, 0}, {1, 1});
    // The insets leave the question a 700 by 200 area of the 820 by 560 card, from 230 to 430
    // above its bottom edge.
    contentRect->SetOffsetMin({60, 230});
    contentRect->SetOffsetMax({-60, -130});
    ui_build::AddText(content, Translate::Text("게임종료확인텍스트"), 50);
    // The two button centres lie 360 apart and each button is 320 wide, leaving a gap of 40.
    engine::Button* cancel = ui_build::AddButton(frame.panel, "CancelButton", "Button_Gray",
                                                 {320, 130}, {-180, 120}, Translate::Text("취소"));
    engine::Button* quit = ui_build::AddButton(frame.panel, "QuitButton", "Button_Red", {320, 130},
                                               {180, 120}, Translate::Text("종료"));

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_Exit>(frame, popUpId);
    ui_build::OnClick(cancel, popUp, &UI_PopUp_Exit::ClosePopUp);
    ui_build::OnClick(quit, popUp, &UI_PopUp_Exit::ClickQuit);
    frame.root->SetActive(true);
    return popUp;
}
