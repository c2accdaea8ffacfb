/*
 * Assembles the notice from the shared frame and button builders and ties its button to the
 * component's click handler.
 */
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The notice that another device has signed in, with the button that quits.
UI_PopUp_DuplicateLogin* UI_PopUp_DuplicateLogin::Create(engine::Transform* parent) {
    auto parts = ui_build::BuildNoticeFrame("DuplicateLogin", parent, {900, 600});
    parts.content->text = Translate::Text("중복로그인텍스트");
    engine::Button* ok =
        ui_build::AddNoticeButton(parts.panel, "OkButton", 0, Translate::Text("확인"));
    auto* popUp = ui_build::AttachPopUp<UI_PopUp_DuplicateLogin>(parts, "DuplicateLogin");
    ui_build::OnClick(ok, popUp, &UI_PopUp_DuplicateLogin::ClickOk);
    // Activation comes last, once the text, the component and the click handler are in place.
    parts.root->SetActive(true);
    return popUp;
}
