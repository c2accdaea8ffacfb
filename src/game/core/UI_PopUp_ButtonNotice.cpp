#include "game/core/UI_PopUp_ButtonNotice.h"

#include "game/core/NoticeLayout.h"
#include "game/core/widgets/UiBuild.h"

void UI_PopUp_ButtonNotice::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_ButtonNotice::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    UI_PopUp::OpenPopUp(sendData);
    const auto* data = std::any_cast<ButtonNoticeData>(&sendData);
    if (engine::Text* text = contentText.get())
        text->text = data ? data->contentString : std::string();
    if (engine::Text* text = buttonText.get())
        text->text = data ? data->buttonString : std::string();
    callback = data ? data->callback : nullptr;
    isClosable = !data || data->isClosable;
    if (engine::GameObject* close = closeButton.get())
        close->SetActive(isClosable);
}

void UI_PopUp_ButtonNotice::ClosePopUp() {
    // Pressing the confirm button sets isClicked; an action that offers the notice again
    // clears it, and the new offer stays.
    if (!isClosable && !isClicked)
        return;
    UI_PopUp::ClosePopUp();
}

void UI_PopUp_ButtonNotice::ClickButton() {
    if (isClicked)
        return;
    isClicked = true;
    // A copy: the action may open this notice again, which replaces `callback`.
    if (std::function<void()> action = callback)
        action();
    ClosePopUp();
}

void UI_PopUp_ButtonNotice::ClickClosePopUp() {
    if (isClicked || !isClosable)
        return;
    isClicked = true;
    ClosePopUp();
}

UI_PopUp_ButtonNotice* UI_PopUp_ButtonNotice::Create(engine::Transform* parent,
                                                     const std::string& popUpId) {
    auto parts = notice_layout::BuildFrame(popUpId, parent, {860, 600});
    engine::Text* label = nullptr;
    engine::Button* confirm =
        notice_layout::AddButton(parts.panel, "ConfirmButton", 0, std::string(), &label);
    engine::Button* close = notice_layout::AddCloseButton(parts.panel);

    auto* notice = parts.root->AddComponent<UI_PopUp_ButtonNotice>();
    notice->popUpId = popUpId;
    notice->popUpTrans = parts.panel;
    notice->popUpBackImage = parts.backdrop;
    notice->isVertical = false;
    notice->contentText = parts.content;
    notice->buttonText = label;
    notice->closeButton = close->gameObject();
    ui_build::OnClick(confirm, notice, &UI_PopUp_ButtonNotice::ClickButton);
    ui_build::OnClick(close, notice, &UI_PopUp_ButtonNotice::ClickClosePopUp);
    parts.root->SetActive(true);
    return notice;
}
