/*
 * Drives a quest from the draw to its end pop-up around one shared nowQuest. The board's reports
 * enter through CheckQuestPopBlock, AfterUpdateBoard and CheckRemainBlockTypeCount; the checks
 * behind them compare the reported number with the mission's aims and go on to ShowQuest. That
 * rebuilds the text and, on completion, marks the mission done and starts the clear. CheckClear
 * chooses between the clear and the losing pop-up. Every check skips a completed mission, and
 * isCleared keeps the clear to a single run.
 */
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"

#include "game/core/CustomUtil.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/sound/M_SoundManager.h"

namespace {

constexpr float kStartWait = 0.5f;
constexpr float kBannerSeconds = 1.0f;
constexpr float kBannerPunchToHide = 0.5f;

// Relies on each colour mission having the same number as its BlockType colour, so renumbering one
// enum alone would break the match.
bool IsColorMission(QuestType type, BlockType color) {
    return static_cast<int>(type) == static_cast<int>(color);
}

void OpenPopUp(const char* id) {
    if (auto* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp(id);
    else
        Debug::LogError(std::string("No pop-up controller to open ") + id);
}

} // namespace

// Callers must test the result: a missing screen gives null each time, but the error is logged
// only on the first.
IQuestFlowScreen* S_FlowController_QuestGame::Screen() {
    IQuestFlowScreen* screen = screen_.get();
    if (!screen && !reportedNoScreen_) {
        Debug::LogError("The quest flow has no interface controller; what it shows is dropped");
        reportedNoScreen_ = true;
    }
    return screen;
}

// ---- the start ------------------------------------------------------------------------

void S_FlowController_QuestGame::Start() {
    StartCoroutine(StartSequence());
}

engine::Routine S_FlowController_QuestGame::StartSequence() {
    if (M_GameManager* game = M_GameManager::Instance())
        game->isBackFromPuzzle = true;
    co_await engine::WaitForSeconds{kStartWait};
    InitStage();
}

void S_FlowController_QuestGame::InitStage() {
    // The draw comes first because both the text and the board's layout depend on the mission it
    // picks.
    nowQuest = GetQuestProgress();
    const std::string text = GetQuestDescription(nowQuest, false);
    IQuestFlowScreen* screen = Screen();
    if (screen)
        screen->ControlActiveQuestPanel(true, text);
    // The callback holds copies of the reference and the type, so it can run later without
    // touching this object, and it tests the board again when it does.
    engine::Ref<O_Board> keep = board;
    const QuestType type = nowQuest.questType;
    auto layOut = [keep, type] {
        if (O_Board* b = keep.get())
            b->InitBoard(type);
        else
            Debug::LogError("The quest flow has no board to lay out");
    };
    // Without a screen nobody would run the callback, so the board is laid out directly.
    if (screen)
        screen->ControlActiveStageAlarmPanel(true, layOut, 0, 0);
    else
        layOut();
}

// ---- the draw -------------------------------------------------------------------------

QuestType S_FlowController_QuestGame::GetRandomQuest() const {
    if (questProbability.empty()) {
        Debug::LogError("The quest scene has no mission weights; the game has no mission");
        return QuestType::None;
    }
    int sum = 0;
    for (const QuestProbability& p : questProbability)
        sum += p.questProb;
    const int r = engine::Random::Range(0, sum);
    int total = 0;
    for (const QuestProbability& p : questProbability) {
        total += p.questProb;
        // Each entry owns a stretch of the range as long as its weight. With weights 3, 5 and 2
        // the sum is 10; a draw of 3 passes the first entry (3 > 3 fails) and takes the second (8
        // > 3), which thus owns 3 to 7.
        if (total > r)
            return p.questType;
    }
    return questProbability.back().questType;
}

QuestProgress S_FlowController_QuestGame::GetQuestProgress() const {
    return QuestProgress::ForType(GetRandomQuest());
}

// ---- the text -------------------------------------------------------------------------

std::string S_FlowController_QuestGame::GetQuestDescription(QuestProgress& quest, bool isComplete) {
    if (isComplete) {
        quest.Complete();
        QuestClear();
    }
    if (quest.questType == QuestType::None)
        return std::string();
    std::string progress;
    // The checks of these two missions compare a board count with a limit and never advance
    // nowProgress, so a fraction would stay at zero; a state word stands in its place.
    const bool stateOnly = quest.questType == QuestType::RemainBlockXCount ||
                           quest.questType == QuestType::RemainBlockTypeCount;
    if (isComplete)
        progress = "(" + Translate::Text("완료함");
    else if (stateOnly)
        progress = "(" + Translate::Text("진행중");
    else
        progress =
            "(" + std::to_string(quest.nowProgress) + "/" + std::to_string(quest.aimProgress);
    // The bracket opened in all three branches closes here: progress 2 of 5 gives "(2/5)" and a
    // line break before the name.
    std::string text = progress + ")\n" + Translate::Text(QuestNameKey(quest.questType));
    // Replaced after the translation, since the placeholders are part of the translated text.
    CustomUtil::ReplaceAll(text, "&x", std::to_string(quest.aimCount));
    CustomUtil::ReplaceAll(text, "&y", std::to_string(quest.aimProgress));
    return text;
}

void S_FlowController_QuestGame::ShowQuest(bool isComplete) {
    // Built before the screen is looked up, because this call also completes the mission; that
    // must happen even when there is nothing to show it on.
    const std::string text = GetQuestDescription(nowQuest, isComplete);
    if (IQuestFlowScreen* screen = Screen())
        screen->ControlActiveQuestPanel(true, text);
}

// ---- the checks -----------------------------------------------------------------------

void S_FlowController_QuestGame::CheckQuestPopBlock(BlockType blockType, int popCount) {
    if (nowQuest.questType == QuestType::LinkedBlockPopCount) {
        if (popCount == nowQuest.aimCount && !nowQuest.IsCompleted()) {
            ++nowQuest.nowProgress;
            // With an aim of 5, the first four matching pops only refresh the fraction, and the
            // fifth completes the mission.
            ShowQuest(nowQuest.nowProgress >= nowQuest.aimProgress);
        }
        return;
    }
    for (BlockType color : {BlockType::Blue, BlockType::Red, BlockType::Green, BlockType::Yellow,
                            BlockType::Purple}) {
        // One pop has to reach the whole count. With an aimCount of 17, a pop of 17 or more
        // completes the mission, while 16 leaves no partial progress behind.
        if (IsColorMission(nowQuest.questType, color) && blockType == color &&
            !nowQuest.IsCompleted() && popCount >= nowQuest.aimCount) {
            ShowQuest(true);
            return;
        }
    }
}

void S_FlowController_QuestGame::AfterUpdateBoard(QuestType questType, int aimBlockType) {
    // A count of another mission says nothing about this one (a count block left is no
    // bottom block in row 0).
    if (questType != nowQuest.questType)
        return;
    // Despite its name, aimBlockType carries a count here. The colour, linked-pop and
    // remaining-types missions have their own entry points and fall to the default.
    switch (questType) {
    case QuestType::ShouldBottomBlock:
        CheckQuestShouldBottom(aimBlockType);
        break;
    case QuestType::PopCountBlock:
        CheckQuestPopCount(aimBlockType);
        break;
    case QuestType::RemainBlockXCount:
        CheckQuestRemainBlock(aimBlockType);
        break;
    case QuestType::PopOneHitBlocks:
        CheckQuestPopOneHit(aimBlockType);
        break;
    default:
        break;
    }
}

void S_FlowController_QuestGame::CheckQuestShouldBottom(int n) {
    if (!nowQuest.IsCompleted() && n >= nowQuest.aimProgress)
        ShowQuest(true);
}

void S_FlowController_QuestGame::CheckQuestPopCount(int n) {
    // Done when no count block is left; aimProgress plays no part in this test.
    if (!nowQuest.IsCompleted() && n <= 0)
        ShowQuest(true);
}

void S_FlowController_QuestGame::CheckQuestRemainBlock(int n) {
    // Here aimProgress is an upper limit: with 10, a board of 10 blocks passes and one of 11 does
    // not.
    if (!nowQuest.IsCompleted() && n <= nowQuest.aimProgress)
        ShowQuest(true);
}

void S_FlowController_QuestGame::CheckRemainBlockTypeCount(int n) {
    // The board calls this directly, not through AfterUpdateBoard, so the mission type has to be
    // tested here.
    if (nowQuest.IsCompleted() || nowQuest.questType != QuestType::RemainBlockTypeCount)
        return;
    if (n <= nowQuest.aimProgress)
        ShowQuest(true);
}

void S_FlowController_QuestGame::CheckQuestPopOneHit(int n) {
    if (nowQuest.IsCompleted())
        return;
    // n is what is left, so progress is the aim minus n: an aim of 10 with 7 left gives 3, and 0
    // left gives 10 and completes. An unchanged value returns early, so the panel is not shown
    // again for nothing.
    const int p = nowQuest.aimProgress - n;
    if (p == nowQuest.nowProgress)
        return;
    nowQuest.nowProgress = p;
    ShowQuest(nowQuest.nowProgress >= nowQuest.aimProgress);
}

// ---- the end --------------------------------------------------------------------------

void S_FlowController_QuestGame::QuestClear() {
    // A mission completed by a check has already started the clear when CheckClear arrives;
    // without this flag the banner and the pop-up would come twice.
    if (isCleared)
        return;
    isCleared = true;
    StartCoroutine(QuestClearCor());
}

engine::Routine S_FlowController_QuestGame::QuestClearCor() {
    if (IQuestFlowScreen* screen = Screen())
        screen->ActiveMainGameShow(MainGameShowType::Clear);
    co_await engine::WaitForSeconds{0.2f};
    if (auto* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::Clear, 1.0f, false);
    // The two waits add up to 1.3 s, the time a result banner stays up, so the pop-up opens about
    // when the banner goes.
    co_await engine::WaitForSeconds{1.1f};
    OpenPopUp("QuestClear");
}

void S_FlowController_QuestGame::CheckClear() {
    if (nowQuest.IsCompleted())
        QuestClear();
    else
        OpenPopUp("GameOver");
}

// ---- the panels -----------------------------------------------------------------------

float S_FlowController_QuestGame::BeforeStageShowSomething(QuestType) {
    std::string text;
    if (nowQuest.questType != QuestType::None) {
        text = Translate::Text(QuestNameKey(nowQuest.questType));
        CustomUtil::ReplaceAll(text, "&x", std::to_string(nowQuest.aimCount));
        CustomUtil::ReplaceAll(text, "&y", std::to_string(nowQuest.aimProgress));
    }
    if (IQuestFlowScreen* screen = Screen())
        screen->ControlActiveQuestAlarmPanel(true, text);
    StartCoroutine(InactiveQuestAlarmPanel(kBannerSeconds));
    // The returned second reaches only to the reward image's punch; the banner itself is hidden
    // 0.5 s later, at 1.5 s.
    return kBannerSeconds;
}

engine::Routine S_FlowController_QuestGame::InactiveQuestAlarmPanel(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    if (IQuestFlowScreen* screen = Screen())
        screen->PunchRotateQuestAlarmRewardImage();
    co_await engine::WaitForSeconds{kBannerPunchToHide};
    // Looked up anew after each wait, as the screen may have gone in the meantime.
    if (IQuestFlowScreen* screen = Screen())
        screen->ControlActiveQuestAlarmPanel(false, std::string());
}

void S_FlowController_QuestGame::FocusBlock(bool isFocus, int blockCount, BlockType blockType) {
    IQuestFlowScreen* screen = Screen();
    if (!screen)
        return;
    // A single block is not a group, so a focus on one hides the panel just as losing the focus
    // does.
    if (isFocus && blockCount >= 2)
        screen->ControlActiveFocusingBlockCountPanel(true, blockCount, blockType);
    else
        screen->ControlActiveFocusingBlockCountPanel(false, 0, BlockType::Red);
}
