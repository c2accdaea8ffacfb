/*
 * Clicks, Start and OnEnable all end in UpdateTapPanel, which stores the index, raises the change
 * event and then refreshes buttons and panels.
 */
#include "game/core/widgets/UI_TapController.h"

#include "game/core/sound/M_SoundManager.h"

bool UI_TapController::UpdateTapPanel(int _setIndex, bool _forceUpdate) {
    if (_setIndex == nowTapIndex && !isPossibleReselect && !_forceUpdate)
        return false;
    // Closing everything leaves nowTapIndex as it was and raises no change event.
    if (_setIndex < 0) {
        for (auto& button : tapButtonList)
            if (button)
                button->onInactive.Invoke();
        for (auto& panel : tapPanelList)
            if (panel)
                panel->SetActive(false);
        return false;
    }
    // Compared before the index is overwritten: a reselect or forced refresh updates everything
    // yet returns false, so ClickTap stays silent.
    const bool wasCurrent = _setIndex == nowTapIndex;
    nowTapIndex = _setIndex;
    onChangeTap.Invoke(_setIndex);
    for (std::size_t i = 0; i < tapButtonList.size(); ++i)
        if (tapButtonList[i])
            tapButtonList[i]->ControlActiveTap(static_cast<int>(i) == nowTapIndex);
    for (std::size_t i = 0; i < tapPanelList.size(); ++i)
        if (tapPanelList[i])
            tapPanelList[i]->SetActive(static_cast<int>(i) == nowTapIndex);
    return !wasCurrent;
}

void UI_TapController::ClickTap(int _tapIndex) {
    if (UpdateTapPanel(_tapIndex, false))
        if (M_SoundManager* sound = M_SoundManager::Instance())
            sound->PlaySFX(SFX::ButtonClick, 1.0f, false);
}

void UI_TapController::Start() {
    isExcutedStart = true;
    if (isInitOnStart) {
        // With -1 as the current tab, a start index of 0 is not taken for a repeat.
        nowTapIndex = -1;
        UpdateTapPanel(startTapIndex, false);
    }
}

void UI_TapController::OnEnable() {
    if (!isInitOnEnable || !isExcutedStart)
        return;
    // A requested tab wins over the remembered one, which wins over the start tab.
    int index = startTapIndex;
    if (isOnEnableWithTapIndex != -1)
        index = isOnEnableWithTapIndex;
    else if (isMaintainIndexOnUpdate && nowTapIndex >= 0)
        index = nowTapIndex;
    nowTapIndex = index;
    // The index is already stored, so the call must be forced past the repeat check.
    UpdateTapPanel(index, true);
    isOnEnableWithTapIndex = -1;
}

void UI_TapController::OnDisable() {
    for (auto& panel : tapPanelList)
        if (panel)
            panel->SetActive(false);
}
