#pragma once
#include <any>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/L_Singletone.h"
#include "game/core/UI_PopUp.h"

// The scene's pop-up registry: every UI_PopUp below the controller, active or not, by
// its id in hierarchy order. The rest of the game opens, closes, toggles and tests
// pop-ups only through it; an id that is not registered does nothing.
class S_PopUpController : public L_Singletone<S_PopUpController> {
public:
    void OpenPopUp(const std::string& _popUpId);
    // Only pop-ups that take data listen to this; others stay closed.
    void OpenPopUp(const std::string& _popUpId, const std::any& _sendData);
    void ClosePopUp(const std::string& _popUpId);
    bool IsNowOpen(const std::string& _popUpId) const;
    void OnOffPopUp(const std::string& _popUpId);
    // Closes the open pop-up registered last; false when none is open. True also when
    // that pop-up refuses to close (a notice without close), so the back key goes no
    // further.
    bool ClosePopUpLastLayer();

    // The registered pop-up with that id, or null.
    UI_PopUp* Find(const std::string& _popUpId) const;
    std::size_t registeredCount() const { return popUpList.size(); }

protected:
    void Awake() override;

private:
    // Registration order is kept for the last-layer close.
    std::vector<std::pair<std::string, engine::Ref<UI_PopUp>>> popUpList;
    std::unordered_map<std::string, std::size_t> index_;
};
