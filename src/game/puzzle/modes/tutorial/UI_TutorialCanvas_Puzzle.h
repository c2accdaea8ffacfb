#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/puzzle/modes/once/OnceSceneParts.h"

class O_Board_OnceGame;

// The hints of the first one-off game: four hints pointing at the tutorial block (focus,
// then pop, twice), then a fifth that stays, with a speech bubble whose text changes after
// every pop. A cover swallows taps while a hint is being prepared. The interface shows the
// overlay's object only in the tutorial game; while it is hidden every hint call is ignored.
class UI_TutorialCanvas_Puzzle : public engine::Component, public IOnceTutorialOverlay {
public:
    static constexpr int kLastTutorialIndex = 4;
    static constexpr float kBubbleSeconds = 0.2f;
    static constexpr float kFirstTutorial4Wait = 2.0f;
    static constexpr const char* kTutorial4TextKeys[] = {
        "튜토리얼퍼즐텍스트4", "튜토리얼퍼즐텍스트5", "튜토리얼퍼즐텍스트6"};

    // --- scene references ---
    engine::Ref<O_Board_OnceGame> board;
    // For hints 0 to 3: the element laid over the tutorial block.
    std::vector<engine::Ref<engine::Transform>> tutorialBlockCoverPanel;
    engine::Ref<engine::GameObject> tutorialCover;
    // The hint panels, 0 to 4.
    std::vector<engine::Ref<engine::GameObject>> tutorialPanel;
    engine::Ref<engine::Text> tutorial4Text;
    engine::Ref<engine::Transform> tutorial4Bubble;

    // --- state ---
    int tutorialIndex = 0;
    bool tutorial4Opened = false;
    bool isFirstTutorial4Open = true;
    int tutorial4TextIndex = 0;

    // The overlay laid out for a 1080x1920 canvas under `canvas`, hidden (inactive) until
    // the interface shows it for the tutorial game.
    static UI_TutorialCanvas_Puzzle* Create(engine::Transform* canvas, O_Board_OnceGame* board);

    // How long after its step a hint panel shows, for hints 0 to 3 (0 otherwise).
    static float TutorialDelay(int index);

    void NextTutorial(bool isFocusingBlock) override;
    void InactiveTutorial() override;
    void ControlActiveTutorialPanel(int index, bool isActive);
    void ControlActiveTutorial4Bubble(bool isActive);
    void ControlActiveTutorialCover(bool isActive);
    void ChangeTutorial4Text();

    engine::Routine TutorialCor(float delayTime, int tutorialIndex);
    engine::Routine NextTutorialCor(bool isFocusingBlock);

protected:
    void Awake() override;

private:
    // Lays tutorialBlockCoverPanel[index] over the tutorial block on screen.
    void PlaceOverBlock(int index);
};
