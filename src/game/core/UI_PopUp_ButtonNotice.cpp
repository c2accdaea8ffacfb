#include "game/core/UI_PopUp_ButtonNotice.h"

#include "game/core/Translate.h"

ButtonNoticeData ButtonNoticeData::SaveRetry(std::function<void()> retry) {
    return WithoutClose(Translate::Text("결과저장실패텍스트"), Translate::Text("재시도"),
                        std::move(retry));
}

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
