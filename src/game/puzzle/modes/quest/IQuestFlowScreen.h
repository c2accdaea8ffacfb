#pragma once
#include <functional>
#include <string>

#include "game/core/board/BlockType.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// What the quest flow shows through the scene's interface controller: the mission
// panel and banner, the focused-group panel and the result banners.
class IQuestFlowScreen {
public:
    virtual ~IQuestFlowScreen() = default;

    // Shows the panel with the text; hides it when isActive is false or the text
    // is empty.
    virtual void ControlActiveQuestPanel(bool isActive, const std::string& content) = 0;
    virtual void ControlActiveQuestAlarmPanel(bool isActive, const std::string& content) = 0;
    virtual void PunchRotateQuestAlarmRewardImage() = 0;
    // The quest scene has no stage banner: the callback runs at once.
    virtual void ControlActiveStageAlarmPanel(bool isActive, std::function<void()> callback,
                                              int targetStage, int targetScore) = 0;
    virtual void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                                      BlockType blockType) = 0;
    virtual void ActiveMainGameShow(MainGameShowType showType) = 0;
};
