#include "game/core/UI_PopUp_SimpleNotice.h"

#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The simple notice: a message and one button that closes it.
UI_PopUp_SimpleNotice* UI_PopUp_SimpleNotice::Create(engine::Transform* parent,
                                                     const std::string& popUpId) {
    auto parts = ui_build::BuildNoticeFrame(popUpId, parent, {860, 560});
    engine::Button* ok =
        ui_build::AddNoticeButton(parts.panel, "CloseButton", 0, Translate::Text("확인"));

    auto* notice = ui_build::AttachPopUp<UI_PopUp_SimpleNotice>(parts, popUpId);
    notice->contentText = parts.content;
    ui_build::OnClick(ok, notice, &UI_PopUp_SimpleNotice::ClosePopUp);
    parts.root->SetActive(true); // creation hook now (or when the scene build ends)
    return notice;
}
