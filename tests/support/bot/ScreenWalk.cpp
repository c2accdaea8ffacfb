/*
 * Helpers that check the active scene and work pop-ups by invoking click events directly, without
 * a hit test. Waiting is left to the caller's until, which must step frames for a pop-up to open
 * or fade.
 */
#include "support/bot/ScreenWalk.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/S_PopUpController.h"
#include "game/login/popups/UI_PopUp_SetName.h"

namespace testsupport {

bool InScene(const char* name) {
    return engine::SceneManager::GetActiveScene().name() == name;
}

bool PressPopUpButton(const std::string& popUpId, const std::string& button) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    UI_PopUp* popUp = popUps ? popUps->Find(popUpId) : nullptr;
    if (!popUp)
        return false;
    for (engine::Button* b : popUp->gameObject()->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->name() == button) {
            // Only the first button of that name is clicked, and nothing here checks whether it is
            // interactable.
            b->onClick.Invoke();
            return true;
        }
    return false;
}

bool AnswerSetName(const std::function<bool(const std::function<bool()>&)>& until,
                   const std::string& name) {
    // Asks the controller afresh on each call, as it serves both the wait for opening and the wait
    // for closing.
    auto isOpen = [] {
        S_PopUpController* popUps = S_PopUpController::Instance();
        return popUps && popUps->IsNowOpen("SetName");
    };
    if (!until(isOpen))
        return false;
    auto* popUp = dynamic_cast<UI_PopUp_SetName*>(S_PopUpController::Instance()->Find("SetName"));
    if (!popUp || !popUp->nameInputField || !popUp->okButton)
        return false;
    // The name goes in before the click, so the confirm handler finds it in the field.
    popUp->nameInputField->SetText(name);
    popUp->okButton->onClick.Invoke();
    // Closed, and faded out: until then it still covers the lobby.
    return until([&] { return !isOpen() && !popUp->gameObject()->activeSelf(); });
}

} // namespace testsupport
