#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UIEvent.h"
#include "game/core/widgets/UI_TapButton.h"

// A row of tab buttons, each with its panel (same order): exactly the open tab's panel is
// shown and its button is told it is active.
class UI_TapController : public engine::Component {
public:
    engine::UIEvent<int> onChangeTap;
    std::vector<engine::Ref<UI_TapButton>> tapButtonList;
    std::vector<engine::Ref<engine::GameObject>> tapPanelList;
    int nowTapIndex = -1;
    int startTapIndex = 0;
    bool isInitOnEnable = false;
    bool isInitOnStart = false;
    bool isMaintainIndexOnUpdate = false;
    bool isPossibleReselect = false;
    bool isExcutedStart = false;
    int isOnEnableWithTapIndex = -1;

    // Opens tab `_setIndex`; true when the tab changed. A negative index closes every tab.
    bool UpdateTapPanel(int _setIndex, bool _forceUpdate);
    // The buttons' click: opens the tab, with the click sound when it changed.
    void ClickTap(int _tapIndex);
    // The tab to open at the next showing.
    void OnEnableWithTapIndex(int tapIndex) { isOnEnableWithTapIndex = tapIndex; }
    void UpdateStartTapPanel() { UpdateTapPanel(startTapIndex, false); }
    // Sets the index without touching buttons or panels.
    void ChangeNowTapIndex(int tapIndex) { nowTapIndex = tapIndex; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
