#include "support/bot/ScreenWalk.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/S_PopUpController.h"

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
            b->onClick.Invoke();
            return true;
        }
    return false;
}

} // namespace testsupport
