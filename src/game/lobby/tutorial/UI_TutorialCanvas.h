#pragma once
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

class UI_FollowTarget;

// The lobby tutorial's step sequencer. The steps are scene data: per step a panel, the
// actions run when it starts and a wait before its panel shows. The tutorial walks them and
// moves the stored progress at two points: reaching `tutorialStartIndex_CreateRoom` ends the
// first phase (progress CreateRoom, the first game follows), passing the last step ends the
// tutorial (progress Complete).
//
// Each activation starts at the stored phase's first step; with the progress Complete the
// object turns itself off again at once. While it is active the lobby ignores the back key.
//
//   canvas->tutorialPanels = {greeting, handOnStart};
//   canvas->executeEvent = {{}, {}};
//   canvas->showPreDelay = {0, 0};
//   tutorialObject->SetActive(true); // shows the greeting (progress MainGamePlay)
class UI_TutorialCanvas : public engine::Component {
public:
    using Action = std::function<void()>;

    int tutorialStartIndex_MainGamePlay = 0;
    int tutorialStartIndex_CreateRoom = 0;
    engine::Ref<engine::Canvas> tutorailCanvas;
    std::vector<engine::Ref<engine::GameObject>> tutorialPanels;
    std::vector<std::vector<Action>> executeEvent; // one list per panel; empty runs nothing
    std::vector<float> showPreDelay;               // one per panel; 0 or less shows at once
    int nowTutorialIndex = 0;
    engine::Ref<UI_FollowTarget> followAddButtonTarget, followPutButtonTarget;
    // Set by the scene builder: where the tower's tutorial buttons stand.
    std::function<engine::Transform*()> tutorialAddButtonTrans, tutorialPutButtonTrans;

    // One step on: the panels' buttons and the tutorial purchase call it.
    void NextTutorial();
    // The same for a scene event that ends step `step` (a wall saved, a piece set, a room
    // saved): nothing unless the tutorial is active and at that step.
    void NextTutorialOn(int step);
    void SetFollowAddButtonTarget();
    void SetFollowPutButtonTarget();

    bool IsShowingStep() const { return showing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowTutorial(int index);
    engine::Routine ShowTutorialCor(int index);
    void HideAllPanels();
    void End();

    engine::Coroutine showCor_;
    bool showing_ = false;
    int showGeneration_ = 0; // which step's routine is the live one
};
