/*
 * Shows what the flow and the board report, as texts, tweens and panels. Awake measures the gauge
 * and settles the tutorial flag before anything can ask for them, and Start plays the opening as a
 * timed coroutine. Score, gauge and banner updates may arrive while an earlier one is still
 * running, so each stops its predecessor first. Two callbacks carry the game onwards, one after
 * the stage banner and one at the balloon's burst; if either is lost, the next board is not laid
 * out.
 */
#include "game/puzzle/modes/stage/S_UIController_MainGame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Tween.h"
#include "game/core/Translate.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"

namespace {

// StageAlarmCor waits a fixed 0.2 seconds for the closing tween, so a longer time here would let
// its callback run before the banner is gone.
constexpr float kBannerSeconds = 0.2f;
constexpr float kGaugeSeconds = 0.1f;

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

// Grows from whatever scale the object has, so the effect shows only if the scene leaves it
// smaller than 1.
void GrowTo1(const engine::Ref<engine::Transform>& what, float seconds) {
    if (what)
        engine::Tween::Scale(what.get(), 1.0f, seconds).SetEase(engine::Ease::OutBack);
}

engine::Transform* TransformOf(const engine::Ref<engine::Text>& text) {
    return text ? text->transform() : nullptr;
}

} // namespace

// Read afresh on each call. Without a user the best is 0, so any positive score counts as beating
// it.
int S_UIController_MainGame::TopScore() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? int(user->topScore) : 0;
}

// ---- creation and opening -------------------------------------------------------------

void S_UIController_MainGame::Awake() {
    if (!AwakeSingleton())
        return;
    if (auto* gauge = targetScoreGaugeRectTrans.get()) {
        // The width laid out in the scene is the full length of the gauge. It must be read before
        // the next line sets it to 0, as each later width is a share of it.
        firstTargetScoreGaugeWidth = gauge->sizeDelta().x;
        gauge->SetSizeDelta({0, gauge->sizeDelta().y});
    }
    ControlActiveItemDescriptionPanel(false, std::string());
    ControlActiveChangeColorPanel(false, engine::Vector3{0, 0, 0}, BlockType::Blue);
    // Decided here already: the board may ask before the opening runs.
    M_DataManager* data = M_DataManager::Instance();
    // Hints run at this one progress value and stay off without a data manager. ClearTutorial can
    // drop the flag later, but nothing here raises it again.
    isTutorial = data && data->GetTutorialProgress() == TutorialProgress::CreateRoom;
    if (tutorialPanel)
        tutorialPanel->SetActive(isTutorial);
}

void S_UIController_MainGame::Start() {
    StartCoroutine(Opening());
}

engine::Routine S_UIController_MainGame::Opening() {
    // Repeated from Awake because ClearTutorial may have been called in between.
    if (tutorialPanel)
        tutorialPanel->SetActive(isTutorial);
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGM(BGM::InGame, true);
    PuzzleScreenKit::FadeAwayCover(fadeImage);
    SetText(topScoreText, std::to_string(TopScore()));
    co_await engine::WaitForSeconds{0.2f};

    // Started but not awaited, so the buttons appear alongside the sliding panels.
    StartCoroutine(ActiveItemButtons());
    PuzzleScreenKit::MoveTo(backgroundFrontTrans, backgroundFrontMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(backgroundBackTrans, backgroundBackMoveTrans, 0.4f);
    co_await engine::WaitForSeconds{0.2f};
    PuzzleScreenKit::MoveTo(highScorePaneTrans, highScorePaneMoveTrans, 0.3f);
    co_await engine::WaitForSeconds{0.1f};
    // The stage display and score grow in one after another.
    const std::pair<engine::Ref<engine::Transform>, float> growing[] = {
        {stageBalloonTrans, 0.1f}, {balloonLine, 0.1f},    {scoreHeaderTextTrans, 0.1f},
        {scoreGaugeTrans, 0.1f},   {scoreTextTrans, 0.2f}, {settingButtonTrans, 0.2f}};
    // Each wait is shorter than the 0.4 second growth, so the items overlap: they start at 0, 0.1,
    // 0.2, 0.3, 0.4 and 0.6 seconds into the loop.
    for (const auto& [what, wait] : growing) {
        GrowTo1(what, 0.4f);
        co_await engine::WaitForSeconds{wait};
    }
    // Tested again, as the tutorial may have been cleared while the opening ran.
    if (isTutorial)
        ControlActiveTutorialPanel1(true);
    // Set about 1.5 seconds after the opening began: 0.7 for the cover and slides, 0.8 for the
    // growing items.
    opened_ = true;
}

engine::Routine S_UIController_MainGame::ActiveItemButtons() {
    for (std::size_t i = 0; i < itemButtons.size(); ++i) {
        // An entry that is empty or lacks the interface is passed over but still takes its 0.2
        // seconds. The index and size are checked anew each round, so a list changed during a wait
        // is still walked within its bounds.
        if (auto* button = dynamic_cast<IOnceItemButton*>(itemButtons[i].get()))
            button->ActiveShow();
        co_await engine::WaitForSeconds{0.2f};
    }
}

void S_UIController_MainGame::Update() {
    // No pop-up blocks the back key here: "GameResult" refuses to close by itself.
    PuzzleScreenKit::HandleBackKey({});
}

// ---- hints ----------------------------------------------------------------------------

void S_UIController_MainGame::ShowBubble(const engine::Ref<engine::Transform>& bubble,
                                         const engine::Ref<engine::Transform>& other,
                                         bool isActive) {
    // Outside the tutorial even hiding is ignored, so a bubble must be hidden before ClearTutorial
    // is called, not after.
    if (!isTutorial || !bubble)
        return;
    // A shrink still running would pull against a new growth on the same scale.
    engine::Tween::Kill(bubble.get());
    if (!isActive) {
        engine::Tween::Scale(bubble.get(), 0.0f, 0.1f);
        return;
    }
    engine::Tween::Scale(bubble.get(), 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
    // The two hints exclude each other: showing one snaps the other to nothing without a shrink,
    // while hiding one leaves the other alone.
    if (other) {
        engine::Tween::Kill(other.get());
        other->SetLocalScale({0, 0, 0});
    }
}

void S_UIController_MainGame::ControlActiveTutorialPanel1(bool isActive) {
    ShowBubble(tutorialBublle1, tutorialBublle2, isActive);
}

void S_UIController_MainGame::ControlActiveTutorialPanel2(bool isActive) {
    ShowBubble(tutorialBublle2, tutorialBublle1, isActive);
}

// ---- counters and texts ---------------------------------------------------------------

void S_UIController_MainGame::UpdateRemainPopCountText(int remainPopCount) {
    SetText(remainPopCountText, std::to_string(remainPopCount));
}

void S_UIController_MainGame::UpdateStage(int stage) {
    SetText(stageText, std::to_string(stage));
}

void S_UIController_MainGame::UpdateTargetScore(int targetScore) {
    SetText(targetScoreText, std::to_string(targetScore));
}

void S_UIController_MainGame::UpdateScore(int totalScore) {
    // Two count-ups at once would both write nowShowTotalScore and make the number jump, so the
    // older one ends first. Its final step is then never reached, and the new one makes the
    // best-score check instead.
    StopCoroutine(updateScoreCor);
    engine::Ref<S_UIController_MainGame> self = this;
    updateScoreCor = StartCoroutine(
        PuzzleScreenKit::CountUp(&nowShowTotalScore, totalScore, [self, totalScore](int shown) {
            if (!self)
                return;
            SetText(self->totalScoreText, std::to_string(shown));
            // Checked only when the count arrives, not on the numbers passing by. With a best of
            // 5000 and a total of 5200 the highlight comes at 5200; a total of exactly 5000
            // doesn't trigger it.
            if (shown == totalScore && TopScore() < totalScore)
                self->OverTopScore();
        }));
}

// Sets fixed values, so it can run again after each further gain without changing the look.
// Nothing here turns the highlight back.
void S_UIController_MainGame::OverTopScore() {
    if (topScoreBackImage)
        topScoreBackImage->sprite = overTopScoreBackSprite;
    if (topScoreText)
        topScoreText->color = overTopScoreTextColor;
}

void S_UIController_MainGame::UpdateTargetScoreGauge(float fillRate, bool isImmediate) {
    engine::RectTransform* gauge = targetScoreGaugeRectTrans.get();
    // Exactly 0 acts as the reset: the flow sends it on each stage change, and the key's front
    // stays hidden until the gauge fills again.
    if (fillRate == 0.0f && targetScoreKeyGaugeFront)
        targetScoreKeyGaugeFront->SetLocalScale({0, 0, 0});
    if (!gauge)
        return;
    // Stopped before the size is read, so the width below is where the old animation really left
    // off.
    engine::Tween::Kill(gauge);
    const float full = firstTargetScoreGaugeWidth;
    // A rate above 1 is capped: with a full width of 300, a rate of 0.5 gives 150 and 1.4 gives
    // 300.
    const float width = fillRate > 1.0f ? full : fillRate * full;
    const float height = gauge->sizeDelta().y;
    // Taken before the gauge changes, so the key effect plays only on the step from not full to
    // full. Points gained while it is already full don't replay it, and a fill that was cut short
    // still gets its effect from the next call.
    const bool wasFull = gauge->sizeDelta().x >= full;
    const bool willBeFull = fillRate >= 1.0f;
    // The immediate form only sets the size and plays no key effect, even at a full rate.
    if (isImmediate) {
        gauge->SetSizeDelta({width, height});
        return;
    }
    engine::Ref<S_UIController_MainGame> self = this;
    // The tween carries the gauge as its target, which is what lets the Kill above find it on the
    // next update.
    engine::Tween::RectSize(gauge, {width, height}, kGaugeSeconds)
        .SetTarget(gauge)
        .OnComplete([self, wasFull, willBeFull] {
            if (!self || wasFull || !willBeFull)
                return;
            if (auto* front = self->targetScoreKeyGaugeFront.get())
                engine::Tween::Scale(front, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
            if (auto* key = self->targetScoreKeyTrans.get())
                engine::Tween::PunchScale(key, {0.2f, 0.2f, 0.2f}, 0.2f, 3, 1.0f);
            if (self->targetScoreParticle)
                self->targetScoreParticle->SetActive(true);
        });
}

void S_UIController_MainGame::ControlActiveFocusingBlockCountPanel(bool isActive, int blockCount,
                                                                   int gainScore,
                                                                   BlockType blockType) {
    PuzzleScreenKit::ShowFocusPanel(focusingBlockCountPanelTrans.get(),
                                    focusingBlockIconImage.get(), focusingBlockCountText.get(),
                                    isActive, blockCount, gainScore, blockType,
                                    /*plainPicture=*/true);
}

// ---- the stage banner -----------------------------------------------------------------

void S_UIController_MainGame::HideStageAlarm() {
    // An opening stretch may still be running on these texts, so it is killed before they are
    // flattened.
    for (engine::Transform* t : {TransformOf(stageAlarmText), TransformOf(targetScoreAlarmText)})
        if (t) {
            engine::Tween::Kill(t);
            PuzzleScreenKit::ScaleYTo(t, 0.0f, kBannerSeconds, engine::Ease::InBack);
        }
}

void S_UIController_MainGame::ControlActiveStageAlarmPanel(bool isActive,
                                                           std::function<void()> callback,
                                                           int targetStage, int targetScore) {
    // On this path the callback passed in is dropped without being run. A banner coroutine already
    // under way isn't stopped either, so its own callback still comes.
    if (!isActive || targetStage == 0) {
        HideStageAlarm();
        return;
    }
    SetText(stageAlarmText, Translate::Text("스테이지") + std::to_string(targetStage));
    SetText(targetScoreAlarmText, Translate::Text("목표점수") + " " + std::to_string(targetScore));
    // Ending an earlier banner also discards its callback, so when two requests overlap only the
    // later one lays out a board.
    StopCoroutine(stageAlarmCor);
    stageAlarmCor = StartCoroutine(StageAlarmCor(std::move(callback)));
}

// The callback is taken by value because the coroutine outlives the call that started it. The
// second text follows the first by 0.1 seconds, both begin to close at 1.1, and the callback runs
// at about 1.3.
engine::Routine S_UIController_MainGame::StageAlarmCor(std::function<void()> callback) {
    stageAlarmPlaying_ = true;
    if (engine::Transform* t = TransformOf(stageAlarmText)) {
        engine::Tween::Kill(t);
        PuzzleScreenKit::ScaleYTo(t, 1.0f, kBannerSeconds, engine::Ease::OutBack);
    }
    co_await engine::WaitForSeconds{0.1f};
    if (engine::Transform* t = TransformOf(targetScoreAlarmText)) {
        engine::Tween::Kill(t);
        PuzzleScreenKit::ScaleYTo(t, 1.0f, kBannerSeconds, engine::Ease::OutBack);
    }
    co_await engine::WaitForSeconds{1.0f};
    HideStageAlarm();
    co_await engine::WaitForSeconds{0.2f};
    // Cleared before the callback, so code that it reaches already sees the banner as finished.
    stageAlarmPlaying_ = false;
    if (callback)
        callback();
}

// ---- banners, balloon, items ----------------------------------------------------------

void S_UIController_MainGame::ActiveMainGameShow(MainGameShowType showType) {
    if (showPanel)
        showPanel->ActiveMainGameShow(showType);
}

// Without a panel nothing counts as playing, so the flow's wait before the few-moves warning ends
// at once.
bool S_UIController_MainGame::IsShowPlaying() const {
    return showPanel && showPanel->IsPlaying();
}

void S_UIController_MainGame::PopStageBalloon(std::function<void()> burst) {
    if (stageBalloon) {
        // From here the balloon decides when the burst runs; until then the flow stays on the
        // cleared stage.
        stageBalloon->PopStageBalloon(std::move(burst));
        return;
    }
    // Without a balloon the next stage still has to start.
    if (burst)
        burst();
}

void S_UIController_MainGame::ControlActiveItemDescriptionPanel(bool isActive,
                                                                const std::string& content) {
    PuzzleScreenKit::ShowItemDescription(itemDescriptionPanelTrans.get(), itemDescriptionText.get(),
                                         isActive, content);
}

void S_UIController_MainGame::ClickCloseItemDescriptionPanel() {
    PuzzleScreenKit::CloseItemDescription(this);
}

void S_UIController_MainGame::ControlActiveChangeColorPanel(bool isActive,
                                                            engine::Vector3 screenPos,
                                                            BlockType focusColor) {
    PuzzleScreenKit::ShowColorPicker(changeColorPanel.get(), isActive, screenPos, focusColor);
}

// ---- leaving --------------------------------------------------------------------------

void S_UIController_MainGame::ClickGoLobby() {
    // Shares fadeOut_ with ClickRetry, so the button pressed first decides which scene is loaded.
    fadeOut_.Start(fadeImage, "Lobby");
}

void S_UIController_MainGame::ClickRetry() {
    // This only loads the scene and touches no save. The flow looks for one when it starts, so the
    // run is new only if the save has been removed by then.
    fadeOut_.Start(fadeImage, "MainGame");
}
