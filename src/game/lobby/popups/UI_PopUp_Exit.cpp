#include "game/lobby/popups/UI_PopUp_Exit.h"

#include "engine/services/Application.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/popups/PopUpLayout.h"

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

UI_PopUp_Exit* UI_PopUp_Exit::Create(engine::Transform* parent, const std::string& popUpId) {
    auto frame = popup_layout::BuildFrame(popUpId, parent, {820, 560}, Translate::Text("종료"));
    engine::GameObject* content =
        engine::GameObject::Create("ContentText", frame.panel->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    contentRect->SetAnchors({0, 0}, {1, 1});
    contentRect->SetOffsetMin({60, 230});
    contentRect->SetOffsetMax({-60, -130});
    popup_layout::AddText(content, Translate::Text("게임종료확인텍스트"), 50,
                          engine::TextAnchor::MiddleCenter);
    engine::Button* cancel =
        popup_layout::AddButton(frame.panel, "CancelButton", "Button_Gray", {-180, 120}, {320, 130},
                                Translate::Text("취소"));
    engine::Button* quit = popup_layout::AddButton(frame.panel, "QuitButton", "Button_Red",
                                                   {180, 120}, {320, 130}, Translate::Text("종료"));

    auto* popUp = frame.root->AddComponent<UI_PopUp_Exit>();
    popUp->popUpId = popUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    popUp->isVertical = false;
    ui_build::OnClick(cancel, popUp, &UI_PopUp_Exit::ClosePopUp);
    ui_build::OnClick(quit, popUp, &UI_PopUp_Exit::ClickQuit);
    frame.root->SetActive(true);
    return popUp;
}
