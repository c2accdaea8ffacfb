#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/M_EventManager.h"
#include "game/core/data/TutorialProgress.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/tutorial/UI_TutorialCanvas_Puzzle.h"
#include "game/scenes/OnceGameScene.h"
#include "support/TempDir.h"
#include "support/bot/OnceGameBot.h"

namespace {

using engine::GameObject;
using Overlay = UI_TutorialCanvas_Puzzle;

constexpr double kFrame = 0.01;
// Without a language manager a key reads as itself.
const std::string kText4 = "튜토리얼퍼즐텍스트4";
const std::string kText5 = "튜토리얼퍼즐텍스트5";
const std::string kText6 = "튜토리얼퍼즐텍스트6";

std::vector<int> ShownPanels(const Overlay& overlay) {
    std::vector<int> shown;
    for (int i = 0; i < int(overlay.tutorialPanel.size()); ++i)
        if (overlay.tutorialPanel[size_t(i)]->activeSelf())
            shown.push_back(i);
    return shown;
}

bool CoverShown(const Overlay& overlay) {
    return overlay.tutorialCover->activeSelf();
}

float BubbleScale(const Overlay& overlay) {
    return overlay.tutorial4Bubble->localScale().x;
}

// Frames stepped until hint `panel` shows, at most `limit`; -1 when it does not.
int FramesUntilShown(engine::Driver& driver, const Overlay& overlay, int panel, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        driver.Step(kFrame);
        if (overlay.tutorialPanel[size_t(panel)]->activeSelf())
            return frame;
    }
    return -1;
}

// The overlay alone on a 1080x1920 canvas, driven by direct calls. No board: the
// hints show where they were built.
class TutorialCanvas : public ::testing::Test {
protected:
    TutorialCanvas() {
        Debug::SetEchoToStderr(false);
        engine::Application::service().SetScreenSize(1080, 1920);
        GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        overlay = Overlay::Create(canvas->transform(), nullptr);
    }
    ~TutorialCanvas() override { Debug::SetEchoToStderr(true); }

    void Frames(int n) { driver.Run(n, kFrame); }
    // Past the wait of the first hint 4, with the bubble closed.
    void AtHint4() {
        overlay->tutorialIndex = Overlay::kLastTutorialIndex;
        overlay->isFirstTutorial4Open = false;
    }

    engine::Driver driver;
    Overlay* overlay = nullptr;
};

TEST_F(TutorialCanvas, CreatedHiddenWithNothingShown) {
    EXPECT_FALSE(overlay->gameObject()->activeSelf()) << "shown only for the tutorial game";
    overlay->gameObject()->SetActive(true);
    ASSERT_EQ(overlay->tutorialPanel.size(), 5u);
    ASSERT_EQ(overlay->tutorialBlockCoverPanel.size(), 4u);
    EXPECT_TRUE(ShownPanels(*overlay).empty());
    EXPECT_FALSE(CoverShown(*overlay));
    EXPECT_EQ(BubbleScale(*overlay), 0.0f);
    EXPECT_EQ(overlay->tutorialIndex, 0);
    EXPECT_FALSE(overlay->tutorial4Opened);
    EXPECT_TRUE(overlay->isFirstTutorial4Open);
    EXPECT_EQ(overlay->tutorial4TextIndex, 0);
}

// Each step shows the cover at once and its hint after the step's delay (one frame for
// the step itself, then the wait), alone, with the cover gone.
TEST_F(TutorialCanvas, HintsFollowTheDelayTable) {
    overlay->gameObject()->SetActive(true);
    struct Row {
        bool isFocusingBlock;
        int panel;
        int frames;
        int nextIndex;
        bool bubbleOpen;
        std::string text;
    };
    const Row rows[] = {
        {false, 0, 1 + 10, 1, false, ""},    // the opening ends
        {false, 1, 1 + 20, 2, false, ""},    // the group is focused
        {true, 2, 1 + 100, 3, false, ""},    // it pops: the blocks fall meanwhile
        {false, 3, 1 + 20, 4, false, ""},    // the next focus
        {true, 4, 1 + 200, 4, true, kText4}, // the next pop: 2 s the first time
        {false, 4, 1, 4, false, kText4},     // a focus closes the bubble
        {true, 4, 1, 4, true, kText5},       // a pop opens it with the next text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("hint " + std::to_string(row.panel) + " focusing " +
                     std::to_string(row.isFocusingBlock));
        overlay->NextTutorial(row.isFocusingBlock);
        EXPECT_TRUE(CoverShown(*overlay));
        EXPECT_EQ(FramesUntilShown(driver, *overlay, row.panel, 400), row.frames);
        EXPECT_FALSE(CoverShown(*overlay));
        EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{row.panel});
        EXPECT_EQ(overlay->tutorialIndex, row.nextIndex);
        EXPECT_EQ(overlay->tutorial4Opened, row.bubbleOpen);
        EXPECT_EQ(overlay->tutorial4Text->text, row.text);
    }
    EXPECT_FALSE(overlay->isFirstTutorial4Open);
}

// Over four pops the bubble grows in with an overshoot and reads 4, 5, 6, 4; a focus
// in between closes it at once, also while it is still growing.
TEST_F(TutorialCanvas, BubbleCyclesItsTextsAndClosesOnFocus) {
    overlay->gameObject()->SetActive(true);
    AtHint4();
    std::vector<std::string> texts;
    for (int pop = 0; pop < 4; ++pop) {
        overlay->NextTutorial(true);
        Frames(1);
        ASSERT_TRUE(overlay->tutorial4Opened);
        texts.push_back(overlay->tutorial4Text->text);
        float peak = 0;
        for (int f = 0; f < 21; ++f) {
            Frames(1);
            peak = std::max(peak, BubbleScale(*overlay));
        }
        EXPECT_GT(peak, 1.0f) << "out-back overshoots";
        EXPECT_FLOAT_EQ(BubbleScale(*overlay), 1.0f);

        overlay->NextTutorial(false);
        Frames(1);
        EXPECT_FALSE(overlay->tutorial4Opened);
        EXPECT_EQ(BubbleScale(*overlay), 0.0f);
        EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{4});
    }
    EXPECT_EQ(texts, (std::vector<std::string>{kText4, kText5, kText6, kText4}));

    // A focus 5 frames into the growth stops it for good.
    overlay->NextTutorial(true);
    Frames(5);
    ASSERT_GT(BubbleScale(*overlay), 0.0f);
    overlay->NextTutorial(false);
    Frames(40);
    EXPECT_EQ(BubbleScale(*overlay), 0.0f);
}

// The end of the board after a pop: everything hides, then hint 4 comes back alone.
TEST_F(TutorialCanvas, EndOfBoardShowsHint4WithoutTheBubble) {
    overlay->gameObject()->SetActive(true);
    AtHint4();
    overlay->NextTutorial(true);
    Frames(30);
    ASSERT_EQ(BubbleScale(*overlay), 1.0f);

    overlay->InactiveTutorial();
    EXPECT_TRUE(ShownPanels(*overlay).empty());
    EXPECT_EQ(BubbleScale(*overlay), 0.0f);
    EXPECT_TRUE(overlay->tutorial4Opened) << "hiding leaves the bubble's state alone";

    overlay->NextTutorial(false);
    Frames(30);
    EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{4});
    EXPECT_EQ(BubbleScale(*overlay), 0.0f);
    EXPECT_FALSE(overlay->tutorial4Opened);
    EXPECT_FALSE(CoverShown(*overlay));
}

TEST_F(TutorialCanvas, HiddenOverlayIgnoresSteps) {
    overlay->NextTutorial(false);
    overlay->NextTutorial(true);
    Frames(300);
    overlay->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(overlay->tutorialIndex, 0);
    EXPECT_TRUE(ShownPanels(*overlay).empty());
    EXPECT_FALSE(CoverShown(*overlay));
}

TEST_F(TutorialCanvas, OutOfRangeIndicesChangeNothing) {
    overlay->gameObject()->SetActive(true);
    struct Row {
        int index;
        std::string text;
        int next;
    };
    const Row rows[] = {{0, kText4, 1}, {1, kText5, 2}, {2, kText6, 0},
                        {3, "", 0},     {-1, "", 0},    {99, "", 0}};
    for (const Row& row : rows) {
        overlay->tutorial4Text->text = "before";
        overlay->tutorial4TextIndex = row.index;
        overlay->ChangeTutorial4Text();
        EXPECT_EQ(overlay->tutorial4Text->text, row.text) << row.index;
        EXPECT_EQ(overlay->tutorial4TextIndex, row.next) << row.index;
    }
    for (int index : {-1, 5, 100}) {
        overlay->ControlActiveTutorialPanel(index, true);
        EXPECT_TRUE(ShownPanels(*overlay).empty()) << index;
    }
}

// Taps reach the board through every hint; only the cover stops them. The hints'
// pictures stay on a 1080x1920 screen.
TEST_F(TutorialCanvas, OnlyTheCoverTakesTaps) {
    overlay->gameObject()->SetActive(true);
    for (int i = 0; i < 5; ++i)
        overlay->ControlActiveTutorialPanel(i, true);
    overlay->ControlActiveTutorial4Bubble(true);
    Frames(30);
    const engine::Rect screen{{0, 0}, {1080, 1920}};
    for (engine::Graphic* g :
         overlay->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        if (g->gameObject() == overlay->tutorialCover.get())
            continue;
        EXPECT_FALSE(g->raycastTarget) << g->gameObject()->name();
        auto* rect = dynamic_cast<engine::RectTransform*>(g->transform());
        ASSERT_NE(rect, nullptr);
        const engine::Rect r = rect->worldRect();
        EXPECT_GE(r.xMin(), screen.xMin()) << g->gameObject()->name();
        EXPECT_LE(r.xMax(), screen.xMax()) << g->gameObject()->name();
        EXPECT_GE(r.yMin(), screen.yMin()) << g->gameObject()->name();
        EXPECT_LE(r.yMax(), screen.yMax()) << g->gameObject()->name();
    }
    EXPECT_EQ(engine::ui::HitAt({540, 960}), nullptr);
    overlay->ControlActiveTutorialCover(true);
    EXPECT_EQ(engine::ui::HitAt({540, 960}), overlay->tutorialCover.get());
    EXPECT_EQ(engine::ui::HitAt({5, 5}), overlay->tutorialCover.get());
}

// --- the real scene -------------------------------------------------------------------

constexpr const char* kSceneName = "TutorialOnceGame";

// The one-off scene with the overlay wired in as the interface expects, for a player
// at the given tutorial progress. The player taps through the real input path.
class TutorialScene : public ::testing::Test {
protected:
    void Open(TutorialProgress progress, int width, int height) {
        engine::Services::UsePersistentDataFolder(dir.path());
        engine::Application::service().SetScreenSize(width, height);
        engine::Application::service().SetReachabilityProbe([] { return true; });
        engine::Random::InitState(11);
        Debug::SetEchoToStderr(false);
        GameObject* managers = GameObject::Create("Managers");
        engine::DontDestroyOnLoad(managers);
        auto* data = managers->AddComponent<M_DataManager>();
        data->dbUser = std::make_shared<C_DBUser>();
        data->SetTutorialProgress(progress);
        managers->AddComponent<M_EventManager>();
        engine::SceneManager::RegisterScene(kSceneName, [](engine::Scene) {
            S_FlowController_OnceGame* flow = BuildOnceGameScene();
            GameObject* canvas = GameObject::Find("Canvas");
            auto* tutorial = Overlay::Create(canvas->transform(), flow->board.get());
            // The interface registers itself only once the scene wakes.
            canvas->transform()
                ->Find("OnceGameUI")
                ->gameObject()
                ->GetComponent<S_UIController_OnceGame>()
                ->tutorialCanvas = tutorial;
        });
        engine::SceneManager::LoadScene(kSceneName);
        for (int i = 0; i < 500 && !(UI() && UI()->IsOpened()); ++i)
            driver.Step(kFrame);
        ASSERT_TRUE(UI() && UI()->IsOpened());
        overlay = dynamic_cast<Overlay*>(UI()->tutorialCanvas.get());
        ASSERT_NE(overlay, nullptr);
        board = S_FlowController_OnceGame::Instance()->board.get();
        ASSERT_NE(board, nullptr);
    }
    ~TutorialScene() override { Debug::SetEchoToStderr(true); }

    static S_UIController_OnceGame* UI() { return S_UIController_OnceGame::Instance(); }
    void Frames(int n) { driver.Run(n, kFrame); }

    engine::Vector3 ScreenOf(engine::Transform* t) const {
        return engine::Camera::main()->WorldToScreenPoint(t->position());
    }
    // A finger's tap on the block at `cell`, handled in the next frame.
    void Tap(Cell cell) {
        O_Block* block = board->BlockAt(cell);
        ASSERT_NE(block, nullptr);
        const engine::Vector3 at = ScreenOf(block->transform());
        engine::Input::Tap({at.x, at.y});
        driver.Step(kFrame);
    }
    // Steps until the board takes a tap and no hint is being prepared, or it has ended.
    void WaitForHint() {
        for (int i = 0; i < 1000 && !(board->IsPossibleTouch() && !CoverShown(*overlay)); ++i) {
            if (board->IsEnding())
                return;
            driver.Step(kFrame);
        }
        ASSERT_TRUE(board->IsPossibleTouch());
        ASSERT_FALSE(CoverShown(*overlay));
    }
    bool Focused(Cell cell) const {
        const O_Block* block = board->BlockAt(cell);
        return block && block->FocusType() == BlockFocusType::Focus;
    }
    void ExpectOverBlock(int hint) {
        const engine::Vector3 block = ScreenOf(board->GetBlockTrans(hint));
        const engine::Vector3 cover = overlay->tutorialBlockCoverPanel[size_t(hint)]->position();
        EXPECT_NEAR(cover.x, block.x, 0.5f) << "hint " << hint;
        EXPECT_NEAR(cover.y, block.y, 0.5f) << "hint " << hint;
    }

    testsupport::TempDir dir;
    engine::Driver driver;
    Overlay* overlay = nullptr;
    O_Board_OnceGame* board = nullptr;
};

// The whole tutorial game on a 720x1280 screen (a canvas scaled by 2/3): the hints come
// in order over the tutorial block, the bubble cycles its texts, and at the end hint 4
// stays without the bubble.
TEST_F(TutorialScene, HintsLeadThroughTheTutorialGame) {
    ASSERT_NO_FATAL_FAILURE(Open(TutorialProgress::CreateRoom, 720, 1280));
    const Cell tutorialCell{5, 5};
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_TRUE(CoverShown(*overlay)) << "the opening's end prepares hint 0";
    EXPECT_GT(FramesUntilShown(driver, *overlay, 0, 20), 0);
    EXPECT_EQ(overlay->tutorialIndex, 1);
    ExpectOverBlock(0);

    // A lone block refused by the board does not advance the hints.
    ASSERT_NO_FATAL_FAILURE(WaitForHint());
    ASSERT_NO_FATAL_FAILURE(Tap({0, 10}));
    Frames(50);
    EXPECT_EQ(overlay->tutorialIndex, 1);
    EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{0});

    // Focus, then pop: hint 1 0.2 s after the tap's frame, hint 2 1 s after the pop's.
    // With the view moved the block is off the screen's centre, and the hint follows it.
    engine::Camera::main()->transform()->SetPosition({1.5f, 2.0f, -10});
    ASSERT_NO_FATAL_FAILURE(Tap(tutorialCell));
    ASSERT_TRUE(Focused(tutorialCell)) << "the hint let the tap through";
    EXPECT_EQ(FramesUntilShown(driver, *overlay, 1, 100), 1 + 20);
    ExpectOverBlock(1);
    ASSERT_NO_FATAL_FAILURE(Tap(tutorialCell));
    EXPECT_FALSE(board->IsPossibleTouch()) << "popping";
    EXPECT_EQ(FramesUntilShown(driver, *overlay, 2, 200), 1 + 100);
    ExpectOverBlock(2);

    // The blocks have fallen; the cell holds a block of a red group now.
    ASSERT_NO_FATAL_FAILURE(WaitForHint());
    ASSERT_NO_FATAL_FAILURE(Tap(tutorialCell));
    ASSERT_TRUE(Focused(tutorialCell));
    EXPECT_EQ(FramesUntilShown(driver, *overlay, 3, 100), 1 + 20);
    ExpectOverBlock(3);
    ASSERT_NO_FATAL_FAILURE(Tap(tutorialCell));

    // While hint 4 is prepared for 2 s the cover swallows taps on the settled board.
    int settled = 0;
    for (; settled < 400 && !board->IsPossibleTouch(); ++settled)
        driver.Step(kFrame);
    ASSERT_TRUE(board->IsPossibleTouch());
    ASSERT_LT(settled, 190) << "the board settles before hint 4 shows";
    ASSERT_TRUE(CoverShown(*overlay));
    std::vector<Cell> group = testsupport::OnceGameBot::LargestGroup(*board);
    ASSERT_FALSE(group.empty());
    ASSERT_NO_FATAL_FAILURE(Tap(group.front()));
    EXPECT_FALSE(Focused(group.front()));
    EXPECT_GT(FramesUntilShown(driver, *overlay, 4, 200), 0);
    EXPECT_EQ(overlay->tutorial4Text->text, kText4);
    EXPECT_TRUE(overlay->tutorial4Opened);

    // From here every focus closes the bubble and every pop opens it with the next text.
    std::vector<std::string> texts = {overlay->tutorial4Text->text};
    while (!board->IsEnding()) {
        ASSERT_NO_FATAL_FAILURE(WaitForHint());
        if (board->IsEnding())
            break;
        group = testsupport::OnceGameBot::LargestGroup(*board);
        if (group.empty()) { // the board sees it too and starts its end
            Frames(1);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(Tap(group.front()));
        ASSERT_TRUE(Focused(group.front()));
        Frames(1);
        EXPECT_FALSE(overlay->tutorial4Opened);
        EXPECT_EQ(BubbleScale(*overlay), 0.0f);
        EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{4});
        ASSERT_NO_FATAL_FAILURE(Tap(group.front()));
        Frames(1);
        EXPECT_TRUE(overlay->tutorial4Opened);
        texts.push_back(overlay->tutorial4Text->text);
        ASSERT_LT(texts.size(), 200u);
    }
    ASSERT_GE(texts.size(), 4u) << "the tutorial board holds more than four groups";
    const std::string cycle[] = {kText4, kText5, kText6};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], cycle[i % 3]) << "pop " << i;

    Frames(30);
    EXPECT_EQ(ShownPanels(*overlay), std::vector<int>{4});
    EXPECT_EQ(BubbleScale(*overlay), 0.0f);
    EXPECT_FALSE(overlay->tutorial4Opened);
    EXPECT_FALSE(CoverShown(*overlay));
}

// Outside the tutorial the interface hides the overlay and no step shows anything.
TEST_F(TutorialScene, OutsideTheTutorialNothingShows) {
    ASSERT_NO_FATAL_FAILURE(Open(TutorialProgress::Complete, 1080, 1920));
    EXPECT_FALSE(overlay->gameObject()->activeInHierarchy());
    ASSERT_NO_FATAL_FAILURE(WaitForHint());
    const std::vector<Cell> group = testsupport::OnceGameBot::LargestGroup(*board);
    ASSERT_FALSE(group.empty());
    ASSERT_NO_FATAL_FAILURE(Tap(group.front()));
    ASSERT_TRUE(Focused(group.front()));
    ASSERT_NO_FATAL_FAILURE(Tap(group.front()));
    overlay->NextTutorial(false);
    Frames(300);
    EXPECT_EQ(overlay->tutorialIndex, 0);
    EXPECT_TRUE(ShownPanels(*overlay).empty());
    EXPECT_FALSE(CoverShown(*overlay));
}

} // namespace
