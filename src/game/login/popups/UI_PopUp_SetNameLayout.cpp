/*
 * Builds the name pop-up's objects in code and wires them to its component. The shared notice
 * frame supplies the panel and the message, and an input field and a confirm button are added to
 * the panel. The field's change listener and the button's click both lead into UI_PopUp_SetName,
 * where the name rule is applied.
 */
#include "game/login/popups/UI_PopUp_SetName.h"

#include "engine/ui/InputField.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"

// The name pop-up: the request, the name field and the button that saves the name.
UI_PopUp_SetName* UI_PopUp_SetName::Create(engine::Transform* parent) {
    auto parts = ui_build::BuildNoticeFrame("SetName", parent, {900, 640});
    parts.content->text = Translate::Text("이름설정텍스트");
    auto* contentRect = parts.content->gameObject()->GetComponent<engine::RectTransform>();
    // Lifts the message's lower edge to make room for the input field.
    contentRect->SetOffsetMin({60, 400});

    engine::GameObject* fieldGo = ui_build::Child(parts.panel->transform(), "NameInputField",
                                                  {720, 120}, {0, 290}, {0.5f, 0});
    engine::Image* fieldImage = ui_build::AddImage(fieldGo, "Input_Field", ui_build::kWhite, true);
    engine::GameObject* textGo = engine::GameObject::Create("Text", fieldGo->transform());
    auto* textRect = textGo->AddComponent<engine::RectTransform>();
    textRect->Stretch();
    // After Stretch the text fills the field; these offsets inset it by 30 on the left and right,
    // leaving 660 of the 720 width.
    textRect->SetOffsetMin({30, 0});
    textRect->SetOffsetMax({-30, 0});
    engine::Text* text =
        ui_build::AddText(textGo, "", 48, ui_build::kTextColor, engine::TextAnchor::MiddleLeft);
    auto* field = fieldGo->AddComponent<engine::InputField>();
    field->textComponent = text;
    field->targetGraphic = fieldImage;

    engine::Button* ok =
        ui_build::AddNoticeButton(parts.panel, "OkButton", 0, Translate::Text("확인"));

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_SetName>(parts, "SetName");
    popUp->okButton = ok;
    popUp->nameInputField = field;
    // Starts disabled because an empty name is invalid; SetName enables it once the text passes
    // the rule.
    ok->SetInteractable(false);
    // The listener keeps a Ref instead of the raw pointer, so a change that arrives after the
    // component is gone is ignored.
    engine::Ref<UI_PopUp_SetName> self = popUp;
    field->onValueChanged.AddListener([self](const std::string& value) {
        if (auto* p = self.get())
            p->SetName(value);
    });
    ui_build::OnClick(ok, popUp, &UI_PopUp_SetName::ClickCompletSetName);
    parts.root->SetActive(true);
    return popUp;
}
