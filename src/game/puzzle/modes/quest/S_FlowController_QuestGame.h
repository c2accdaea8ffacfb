#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/puzzle/board/O_Board.h"
#include "game/core/SceneLink.h"
#include "game/puzzle/board/quest/IQuestGameFlow.h"
#include "game/puzzle/modes/quest/IQuestFlowScreen.h"
#include "game/puzzle/modes/quest/QuestProbability.h"
#include "game/puzzle/modes/quest/QuestProgress.h"

// Runs one quest game: 0.5 s after the scene starts it draws a mission by the
// scene's weights, shows its text and has the board lay itself out for it; it then
// checks the mission after every pop and every settled move the board reports,
// and ends either with the clear (banner, sound, "QuestClear", once) or, when the
// board is swept first, with "GameOver". It neither saves nor talks to the
// backend. What it shows goes to the scene's interface controller (SetScreen).
class S_FlowController_QuestGame : public L_Singletone<S_FlowController_QuestGame>,
                                   public IQuestGameFlow {
public:
    // --- scene settings ---
    std::vector<QuestProbability> questProbability;
    engine::Ref<O_Board> board;

    template <class T> void SetScreen(T* screen) { screen_.Set(screen); }

    const QuestProgress& NowQuest() const { return nowQuest; }
    bool IsCleared() const { return isCleared; }

    // --- IQuestGameFlow (the board) ---
    float BeforeStageShowSomething(QuestType questType) override;
    void FocusBlock(bool isFocus, int blockCount, BlockType blockType) override;
    void CheckQuestPopBlock(BlockType blockType, int popCount) override;
    void AfterUpdateBoard(QuestType questType, int aimBlockType) override;
    void CheckRemainBlockTypeCount(int typeCount) override;
    void CheckClear() override;

    // The weighted draw; the last entry when no running total exceeds the draw
    // (every weight 0); None with an error line when there are no weights.
    QuestType GetRandomQuest() const;
    QuestProgress GetQuestProgress() const;
    void InitStage();
    // The mission text: "(progress)\n" and the translated name, "&x" = aimCount and
    // "&y" = aimProgress. isComplete first marks the mission done and starts the
    // clear. Empty for None.
    std::string GetQuestDescription(QuestProgress& quest, bool isComplete);
    void CheckQuestShouldBottom(int bottomBlockInBottomCount);
    void CheckQuestPopCount(int countBlockCount);
    void CheckQuestRemainBlock(int remainBlockCount);
    void CheckQuestPopOneHit(int oneHitBlockCount);
    void QuestClear();

    engine::Routine StartSequence();
    engine::Routine QuestClearCor();
    engine::Routine InactiveQuestAlarmPanel(float waitTime);

protected:
    void Start() override;

private:
    IQuestFlowScreen* Screen();
    // Shows the mission text, completing the mission when isComplete.
    void ShowQuest(bool isComplete);

    QuestProgress nowQuest;
    bool isCleared = false;
    SceneLink<IQuestFlowScreen> screen_;
    bool reportedNoScreen_ = false;
};
