#include "game/core/UI_PopUp_SimpleNotice.h"

#include <string_view>

#include "game/core/NoticeLayout.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

std::string NoticeText(const std::any& data) {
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

UI_PopUp_SimpleNotice* UI_PopUp_SimpleNotice::Create(engine::Transform* parent,
                                                     const std::string& popUpId) {
    auto parts = notice_layout::BuildFrame(popUpId, parent, {860, 560});
    engine::Button* ok =
        notice_layout::AddButton(parts.panel, "CloseButton", 0, Translate::Text("확인"));

    auto* notice = parts.root->AddComponent<UI_PopUp_SimpleNotice>();
    notice->popUpId = popUpId;
    notice->popUpTrans = parts.panel;
    notice->popUpBackImage = parts.backdrop;
    notice->isVertical = false;
    notice->contentText = parts.content;
    ui_build::OnClick(ok, notice, &UI_PopUp_SimpleNotice::ClosePopUp);
    parts.root->SetActive(true); // creation hook now (or when the scene build ends)
    return notice;
}
