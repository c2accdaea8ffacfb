#pragma once
#include <functional>

#include "game/core/board/BlockType.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// What the stage flow shows through the scene's interface controller: moves,
// score, stage and target with its gauge, the focused-group panel, the stage
// banner, the result banners and the balloon of a cleared stage.
class IStageFlowScreen {
public:
    virtual ~IStageFlowScreen() = default;

    virtual void UpdateRemainPopCountText(int remainPopCount) = 0;
    virtual void ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount, int gainScore,
                                                      BlockType blockType) = 0;
    virtual void UpdateStage(int stage) = 0;
    virtual void UpdateTargetScore(int targetScore) = 0;
    // The gauge's fill; at once or moving there.
    virtual void UpdateTargetScoreGauge(float fillRate, bool isImmediate) = 0;
    virtual void UpdateScore(int totalScore) = 0;
    // The stage banner; `done` runs when it has played.
    virtual void ControlActiveStageAlarmPanel(bool isActive, std::function<void()> done, int stage,
                                              int targetScore) = 0;
    virtual void ActiveMainGameShow(MainGameShowType showType) = 0;
    // Whether a Good, Cool or Awesome banner is still playing.
    virtual bool IsResultShowPlaying() const = 0;
    // The balloon of a cleared stage; `burst` runs when it bursts.
    virtual void PopStageBalloon(std::function<void()> burst) = 0;
};
