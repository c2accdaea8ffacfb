/*
 * Runs the tutorial as a row of numbered steps, each with optional actions, a delay and a panel.
 * OnEnable picks the first step from the saved progress, and NextTutorial moves on by one until a
 * section ends, where it saves the progress and End hides the canvas. ShowTutorial runs one step
 * as a coroutine. showing_ and showGeneration_ together keep an outdated step from showing its
 * panel.
 */
#include "game/lobby/tutorial/UI_TutorialCanvas.h"

#include "game/core/Guard.h"
#include "game/lobby/tutorial/UI_FollowTarget.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/M_DataManager.h"

namespace {

void SendTutorialEvent(SingularEventTutorialType type) {
    M_DataManager* data = M_DataManager::Instance();
    if (data && data->singularEventData)
        data->singularEventData->SendEvent_Tutorial(type);
}

} // namespace

void UI_TutorialCanvas::OnEnable() {
    M_DataManager* data = M_DataManager::Instance();
    // Without a data manager the tutorial counts as complete, so the canvas switches itself off.
    const TutorialProgress progress =
        data ? data->GetTutorialProgress() : TutorialProgress::Complete;
    if (progress == TutorialProgress::Complete) {
        gameObject()->SetActive(false);
        return;
    }
    if (progress == TutorialProgress::CreateRoom) {
        nowTutorialIndex = tutorialStartIndex_CreateRoom;
    } else {
        nowTutorialIndex = tutorialStartIndex_MainGamePlay;
        SendTutorialEvent(SingularEventTutorialType::Start);
    }
    if (engine::Canvas* canvas = tutorailCanvas.get())
        canvas->SetEnabled(true);
    ShowTutorial(nowTutorialIndex);
}

void UI_TutorialCanvas::OnDisable() {
    // Cleared so that the next ShowTutorial does not try to stop a routine from an earlier
    // showing.
    showing_ = false;
    if (engine::Canvas* canvas = tutorailCanvas.get())
        canvas->SetEnabled(false);
}

void UI_TutorialCanvas::HideAllPanels() {
    for (const auto& panel : tutorialPanels)
        if (engine::GameObject* go = panel.get())
            go->SetActive(false);
}

void UI_TutorialCanvas::ShowTutorial(int index) {
    // A step's late wait must never show its panel over the next step's.
    if (showing_)
        StopCoroutine(showCor_);
    showing_ = true;
    showCor_ = StartCoroutine(ShowTutorialCor(index));
}

engine::Routine UI_TutorialCanvas::ShowTutorialCor(int index) {
    // Each run takes its own number. If this run has 5 and an action starts the next step, that
    // run makes it 6, and the check after the actions ends this one.
    const int generation = ++showGeneration_;
    HideAllPanels();
    // Copies: an action may advance the tutorial, which stops this routine.
    const std::vector<Action> actions =
        index < static_cast<int>(executeEvent.size()) ? executeEvent[index] : std::vector<Action>{};
    // The lists may differ in length: a step past the end of one has no actions, no delay or no
    // panel.
    const float delay = index < static_cast<int>(showPreDelay.size()) ? showPreDelay[index] : 0;
    for (const Action& action : actions)
        if (action)
            action();
    // An action that moved the tutorial on has made this step stale.
    if (generation != showGeneration_)
        co_return;
    if (delay > 0)
        co_await engine::WaitForSeconds{delay};
    if (index < static_cast<int>(tutorialPanels.size()))
        if (engine::GameObject* panel = tutorialPanels[index].get())
            panel->SetActive(true);
    // Only the newest run may clear the flag; an older one would hide that a newer step is still
    // waiting.
    if (generation == showGeneration_)
        showing_ = false;
}

void UI_TutorialCanvas::NextTutorial() {
    ++nowTutorialIndex;
    // Reaching the room section ends the canvas for now. The next OnEnable starts at this same
    // index, and since the test follows the increment, it does not end the section again.
    if (nowTutorialIndex == tutorialStartIndex_CreateRoom) {
        if (M_DataManager* data = M_DataManager::Instance())
            data->SetTutorialProgress(TutorialProgress::CreateRoom);
        End();
        return;
    }
    if (nowTutorialIndex < static_cast<int>(tutorialPanels.size())) {
        ShowTutorial(nowTutorialIndex);
        return;
    }
    SendTutorialEvent(SingularEventTutorialType::End);
    if (M_DataManager* data = M_DataManager::Instance())
        data->SetTutorialProgress(TutorialProgress::Complete);
    End();
}

void UI_TutorialCanvas::NextTutorialOn(int step) {
    // Callers name the step they belong to, so a repeated or late signal has no effect: after step
    // 3 has moved on to 4, another call with 3 is ignored.
    if (!isActiveAndEnabled() || nowTutorialIndex != step)
        return;
    NextTutorial();
}

void UI_TutorialCanvas::End() {
    // Makes a step that is still in its actions stale, so it returns before it shows its panel.
    ++showGeneration_;
    if (showing_) {
        StopCoroutine(showCor_);
        showing_ = false;
    }
    HideAllPanels();
    gameObject()->SetActive(false);
}

void UI_TutorialCanvas::SetFollowAddButtonTarget() {
    ERR_RETURN_IF(!followAddButtonTarget || !tutorialAddButtonTrans,
                  "the add button's highlight is not set up");
    // The button's transform is asked for at this moment, not stored in advance, so the highlight
    // gets the button that exists when the step runs.
    followAddButtonTarget->Init(tutorialAddButtonTrans());
}

void UI_TutorialCanvas::SetFollowPutButtonTarget() {
    ERR_RETURN_IF(!followPutButtonTarget || !tutorialPutButtonTrans,
                  "the put button's highlight is not set up");
    // Init also moves the highlight at once, so it does not wait for the next frame.
    followPutButtonTarget->Init(tutorialPutButtonTrans());
}
