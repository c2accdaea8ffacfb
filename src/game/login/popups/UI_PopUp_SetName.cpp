/*
 * Drives the name pop-up from typing to saving. Each text change applies the rule again and sets
 * the confirm button; a click repeats the test and hands the text to a saver kept in per-run
 * state. The saver's completion callback reports the tutorial step and closes the pop-up.
 * SetNameSaver must have run before a click can save.
 */
#include "game/login/popups/UI_PopUp_SetName.h"

#include <utility>

#include "engine/ui/InputField.h"
#include "game/core/Guard.h"
#include "game/core/RunState.h"
#include "game/login/popups/PlayerNameRule.h"
#include "game/player/M_DataManager.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/M_DataManager.h"

namespace {

// Handed in by the composition root once per run: kept by the run's Driver.
struct SaverSlot {
    UI_PopUp_SetName::NameSaver saver;
};

} // namespace

void UI_PopUp_SetName::SetNameSaver(NameSaver saver) {
    SaverSlot* slot = RunState<SaverSlot>();
    ERR_RETURN_IF(!slot, "no engine Driver to hold the name saver");
    slot->saver = std::move(saver);
}

void UI_PopUp_SetName::SetName(const std::string& name) {
    // Called for its log line only: the returned length is dropped, and IsValid measures the text
    // itself.
    GetByte(name);
    if (auto* button = okButton.get())
        button->SetInteractable(PlayerNameRule::IsValid(name));
}

int UI_PopUp_SetName::GetByte(const std::string& target) {
    const int bytes = static_cast<int>(target.size());
    Debug::Log(std::to_string(bytes));
    return bytes;
}

void UI_PopUp_SetName::OpenPopUp(const std::any& sendData) {
    UI_PopUp::OpenPopUp(sendData);
    auto* field = nameInputField.get();
    // Sets the button for the text already in the field, without waiting for a change event. A
    // missing field counts as an empty name, which disables the button.
    SetName(field ? field->text() : std::string());
}

void UI_PopUp_SetName::ClickCompletSetName() {
    auto* field = nameInputField.get();
    auto* button = okButton.get();
    if (!field || (button && !button->interactable()))
        return;
    // The button's state could be stale if the text was set without a change event.
    const SaverSlot* slot = FindRunState<SaverSlot>();
    if (!PlayerNameRule::IsValid(field->text()) || !slot || !slot->saver)
        return;
    // The save may finish after the pop-up is gone, so the callback holds a Ref and does nothing
    // once that is empty.
    engine::Ref<UI_PopUp_SetName> self = this;
    slot->saver(field->text(), [self] {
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
