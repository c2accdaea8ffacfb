/*
 * Asks the player for a name and hands a valid one to a saver installed from outside. Opening the
 * pop-up and each edit run SetName, which enables the confirm button only while the name passes
 * the rule. A click checks the text again and calls the saver with it and a callback; running that
 * callback sends the tutorial event and closes the pop-up. The saver is shared by all instances,
 * and clicks do nothing until SetNameSaver has installed one.
 */
#include "game/backend/popups/UI_PopUp_SetName.h"

#include <utility>

#include "engine/ui/InputField.h"
#include "game/backend/popups/PlayerNameRule.h"
#include "game/core/NoticeLayout.h"
#include "game/core/Translate.h"
#include "game/core/data/M_DataManager.h"
#include "game/core/widgets/UiBuild.h"
#include "game/marketing/SingularEventData.h"

namespace {
// A function-local static is built on first use, so the saver can be installed at any point of
// start-up, whatever order other statics are initialised in.
UI_PopUp_SetName::NameSaver& Saver() {
    static UI_PopUp_SetName::NameSaver saver;
    return saver;
}
} // namespace

void UI_PopUp_SetName::SetNameSaver(NameSaver saver) {
    Saver() = std::move(saver);
}

void UI_PopUp_SetName::SetName(const std::string& name) {
    GetByte(name);
    if (auto* button = okButton.get())
        button->SetInteractable(PlayerNameRule::IsValid(name));
}

int UI_PopUp_SetName::GetByte(const std::string& target) {
    // Counts bytes, not characters: a Hangul syllable takes three in UTF-8, so a name of two
    // syllables gives 6.
    const int bytes = static_cast<int>(target.size());
    Debug::Log(std::to_string(bytes));
    return bytes;
}

void UI_PopUp_SetName::OpenPopUp(const std::any& sendData) {
    UI_PopUp::OpenPopUp(sendData);
    auto* field = nameInputField.get();
    // Judges the text the field already holds, so the button is right before the first edit;
    // without a field the name counts as empty.
    SetName(field ? field->text() : std::string());
}

void UI_PopUp_SetName::ClickCompletSetName() {
    auto* field = nameInputField.get();
    auto* button = okButton.get();
    if (!field || (button && !button->interactable()))
        return;
    // The button's state could be stale if the text was set without a change event.
    if (!PlayerNameRule::IsValid(field->text()) || !Saver())
        return;
    // The saver may answer after this pop-up is destroyed; the weak reference then gives null and
    // the callback does nothing.
    engine::Ref<UI_PopUp_SetName> self = this;
    Saver()(field->text(), [self] {
        if (auto* popUp = self.get())
            popUp->SuccessSetName();
    });
}

void UI_PopUp_SetName::SuccessSetName() {
    if (auto* data = M_DataManager::Instance(); data && data->singularEventData)
        data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::NameSetting);
    ClosePopUp();
}

void UI_PopUp_SetName::FailedSetName() {
    ClosePopUp();
}

UI_PopUp_SetName* UI_PopUp_SetName::Create(engine::Transform* parent) {
    auto parts = notice_layout::BuildFrame("SetName", parent, {900, 640});
    parts.content->text = Translate::Text("이름설정텍스트");
    auto* contentRect = parts.content->gameObject()->GetComponent<engine::RectTransform>();
    contentRect->SetOffsetMin({60, 400});

    engine::GameObject* fieldGo =
        engine::GameObject::Create("NameInputField", parts.panel->transform());
    auto* fieldRect = fieldGo->AddComponent<engine::RectTransform>();
    fieldRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    fieldRect->SetSizeDelta({720, 120});
    fieldRect->SetAnchoredPosition({0, 290});
    auto* fieldImage = fieldGo->AddComponent<engine::Image>();
    fieldImage->sprite = "Input_Field";
    fieldImage->type = engine::Image::Type::Sliced;
    engine::GameObject* textGo = engine::GameObject::Create("Text", fieldGo->transform());
    auto* textRect = textGo->AddComponent<engine::RectTransform>();
    textRect->Stretch();
    // An inset of 30 on both sides leaves the text 660 of the field's 720 width.
    textRect->SetOffsetMin({30, 0});
    textRect->SetOffsetMax({-30, 0});
    auto* text = textGo->AddComponent<engine::Text>();
    text->fontSize = 48;
    text->color = engine::Color(0.29f, 0.2f, 0.13f, 1);
    text->alignment = engine::TextAnchor::MiddleLeft;
    // The text must not catch pointer input, which is meant for the field's image behind it.
    text->raycastTarget = false;
    auto* field = fieldGo->AddComponent<engine::InputField>();
    field->textComponent = text;
    field->targetGraphic = fieldImage;

    engine::Button* ok =
        notice_layout::AddButton(parts.panel, "OkButton", 0, Translate::Text("확인"));

    auto* popUp = parts.root->AddComponent<UI_PopUp_SetName>();
    popUp->popUpId = "SetName";
    popUp->popUpTrans = parts.panel;
    popUp->popUpBackImage = parts.backdrop;
    popUp->okButton = ok;
    popUp->nameInputField = field;
    // Stays disabled until OpenPopUp or an edit has checked a name.
    ok->SetInteractable(false);
    engine::Ref<UI_PopUp_SetName> self = popUp;
    field->onValueChanged.AddListener([self](const std::string& value) {
        if (auto* p = self.get())
            p->SetName(value);
    });
    ui_build::OnClick(ok, popUp, &UI_PopUp_SetName::ClickCompletSetName);
    parts.root->SetActive(true);
    return popUp;
}
