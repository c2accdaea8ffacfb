/*
 * Shows a text passed as std::any and lets each opening close once, using isClicked as the latch
 * that OpenPopUp resets.
 */
#include "game/core/UI_PopUp_SimpleNotice.h"

#include <string_view>

std::string NoticeText(const std::any& data) {
    // any_cast matches the exact stored type, so each kind of text needs its own test; a null
    // const char* gives an empty text.
    if (const auto* s = std::any_cast<std::string>(&data))
        return *s;
    if (const auto* c = std::any_cast<const char*>(&data))
        return *c ? std::string(*c) : std::string();
    if (const auto* v = std::any_cast<std::string_view>(&data))
        return std::string(*v);
    return {};
}

void UI_PopUp_SimpleNotice::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_SimpleNotice::OpenPopUp(const std::any& sendData) {
    isClicked = false;
    UI_PopUp::OpenPopUp(sendData);
    if (engine::Text* text = contentText.get())
        text->text = NoticeText(sendData);
}

void UI_PopUp_SimpleNotice::ClosePopUp() {
    if (isClicked)
        return;
    isClicked = true;
    UI_PopUp::ClosePopUp();
}
