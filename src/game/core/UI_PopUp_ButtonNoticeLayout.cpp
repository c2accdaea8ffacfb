/*
 * Assembles a button notice in code: frame, confirm button and close button first, then the
 * component with its references and click handlers. Activation comes last because it can run
 * Awake.
 */
#include "game/core/UI_PopUp_ButtonNotice.h"

#include "game/core/widgets/UiBuild.h"

// The button notice: a message, a confirm button whose label the opener sets, and a close
// button.
UI_PopUp_ButtonNotice* UI_PopUp_ButtonNotice::Create(engine::Transform* parent,
                                                     const std::string& popUpId) {
    auto parts = ui_build::BuildNoticeFrame(popUpId, parent, {860, 600});
    engine::Text* label = nullptr;
    // The caption starts empty, since OpenPopUp sets it at each opening; the label comes back
    // through the last argument.
    engine::Button* confirm =
        ui_build::AddNoticeButton(parts.panel, "ConfirmButton", 0, std::string(), &label);
    engine::Button* close = ui_build::AddCloseButton(parts.panel);

    auto* notice = ui_build::AttachPopUp<UI_PopUp_ButtonNotice>(parts, popUpId);
    notice->contentText = parts.content;
    notice->buttonText = label;
    notice->closeButton = close->gameObject();
    ui_build::OnClick(confirm, notice, &UI_PopUp_ButtonNotice::ClickButton);
    ui_build::OnClick(close, notice, &UI_PopUp_ButtonNotice::ClickClosePopUp);
    parts.root->SetActive(true);
    return notice;
}
