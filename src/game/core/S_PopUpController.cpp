/*
 * Maps pop-up ids to pop-ups and turns requests into events fired on them. Awake fills popUpList
 * and index_ together, so a pop-up added to the hierarchy later is not found. Entries are not
 * removed, which keeps the stored positions valid, and a destroyed pop-up reads as null through
 * its Ref.
 */
#include "game/core/S_PopUpController.h"

void S_PopUpController::Awake() {
    if (!AwakeSingleton())
        return;
    for (UI_PopUp* popUp : gameObject()->GetComponentsInChildren<UI_PopUp>(true)) {
        // Two pop-ups with one id: the first keeps it, so what opens never depends on
        // which of them was added last.
        if (index_.count(popUp->popUpId)) {
            Debug::LogWarning("S_PopUpController: duplicate pop-up id " + popUp->popUpId);
            continue;
        }
        // The size before the append is the new entry's position: 0 for the first pop-up, 1 for
        // the second. Appending first would make it one too high.
        index_.emplace(popUp->popUpId, popUpList.size());
        popUpList.emplace_back(popUp->popUpId, popUp);
    }
}

UI_PopUp* S_PopUpController::Find(const std::string& _popUpId) const {
    auto it = index_.find(_popUpId);
    return it == index_.end() ? nullptr : popUpList[it->second].second.get();
}

void S_PopUpController::OpenPopUp(const std::string& _popUpId) {
    if (UI_PopUp* popUp = Find(_popUpId))
        popUp->onOpenEvent.Fire();
}

void S_PopUpController::OpenPopUp(const std::string& _popUpId, const std::any& _sendData) {
    if (UI_PopUp* popUp = Find(_popUpId))
        popUp->onOpenEventWithData.Fire(_sendData);
}

void S_PopUpController::ClosePopUp(const std::string& _popUpId) {
    if (UI_PopUp* popUp = Find(_popUpId))
        popUp->onCloseEvent.Fire();
}

bool S_PopUpController::IsNowOpen(const std::string& _popUpId) const {
    UI_PopUp* popUp = Find(_popUpId);
    return popUp && popUp->isNowOpen;
}

// An unknown id counts as closed and so ends in OpenPopUp, which ignores it.
void S_PopUpController::OnOffPopUp(const std::string& _popUpId) {
    if (IsNowOpen(_popUpId))
        ClosePopUp(_popUpId);
    else
        OpenPopUp(_popUpId);
}

bool S_PopUpController::ClosePopUpLastLayer() {
    // With A, B and C registered in that order and A and B open, B closes and A stays.
    for (auto it = popUpList.rbegin(); it != popUpList.rend(); ++it) {
        UI_PopUp* popUp = it->second.get();
        if (popUp && popUp->isNowOpen) {
            // Directly, not through onCloseEvent: scene-added close listeners don't run.
            popUp->ClosePopUp();
            return true;
        }
    }
    return false;
}
