/*
 * Builds a notice with a single button whose click quits the application. Create attaches the
 * component to the frame's root, fills in the pop-up fields and connects the button, and activates
 * the root last, so the pop-up is fully set up by then.
 */
#include "game/backend/popups/UI_PopUp_DuplicateLogin.h"

#include "engine/services/Application.h"
#include "game/core/NoticeLayout.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

void UI_PopUp_DuplicateLogin::ClickOk() {
    engine::Application::Quit();
}

UI_PopUp_DuplicateLogin* UI_PopUp_DuplicateLogin::Create(engine::Transform* parent) {
    auto parts = notice_layout::BuildFrame("DuplicateLogin", parent, {900, 600});
    parts.content->text = Translate::Text("중복로그인텍스트");
    engine::Button* ok =
        notice_layout::AddButton(parts.panel, "OkButton", 0, Translate::Text("확인"));
    auto* popUp = parts.root->AddComponent<UI_PopUp_DuplicateLogin>();
    popUp->popUpId = "DuplicateLogin";
    popUp->popUpTrans = parts.panel;
    popUp->popUpBackImage = parts.backdrop;
    ui_build::OnClick(ok, popUp, &UI_PopUp_DuplicateLogin::ClickOk);
    parts.root->SetActive(true);
    return popUp;
}
