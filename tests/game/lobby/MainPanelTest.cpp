/*
 * Runs the lobby's main panel inside a whole launched game against a loopback backend. The tests
 * follow the entrance of the button row, the switching between tower edit modes and the developer
 * calls that add a key or heart. Small listener components hook into the event system and record
 * what is announced, so a test can tell a real change from a repeated request. Slides and pop-ups
 * take time, so most checks come after the world has advanced by a fraction of a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../login/LaunchWorld.h"
#include "engine/ui/UiActions.h"
#include "game/core/EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/VarList.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/player/C_AssetData.h"
#include "game/player/M_DataManager.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/view/O_Tower.h"

namespace launchtest {
namespace {

// A slider counts as shown while its own object is active, whatever its parents are. An unset
// reference counts as not shown, so a false result does not prove that the link exists.
bool Active(const engine::Ref<UI_MoveUI>& slider) {
    return slider && slider->gameObject()->activeSelf();
}

bool Active(const engine::Ref<engine::Transform>& t) {
    return t && t->gameObject()->activeSelf();
}

// Counts input-state changes the way the tower and cameras hear them.
class InputStateListener : public engine::Component {
public:
    int heard = 0;
    void OnEvent(EVENT_TYPE, engine::Object*, const InputState&) { ++heard; }

protected:
    // Listening starts when the component is added, so changes made while entering the lobby are
    // not counted and the first mode switch in a test makes heard 1.
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &InputStateListener::OnEvent);
    }
};

class AssetListener : public engine::Component {
public:
    std::vector<AssetType> types;
    // Keeps the types in order of arrival, so a test can check which asset was announced as well
    // as how often.
    void OnEvent(EVENT_TYPE, engine::Object*, const AssetType& type) { types.push_back(type); }

protected:
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, &AssetListener::OnEvent);
    }
};

class MainPanelTest : public ::testing::Test {
protected:
    // Declared before world, so the world is destroyed first and the backend is there for as long
    // as the game runs.
    testsupport::LoopbackBackend backend;
    std::unique_ptr<LaunchWorld> world;

    // Looked up on each call because the lobby exists only after Enter has succeeded.
    UI_MainPanel* Panel() { return S_LobbyUIController::Instance()->mainPanel.get(); }
    O_Tower* Tower() { return Panel()->tower.get(); }

    // A new player past the lobby tutorial, in the lobby once its first frame has run; the
    // name entry comes with the lobby's start.
    void Enter(const char* install) {
        world = std::make_unique<LaunchWorld>(backend, install);
        ASSERT_TRUE(world->StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
        // Done while the login buttons are still up, so the progress is in place before the
        // sign-in leads to the lobby.
        LaunchWorld::SkipLobbyTutorial();
        LaunchWorld::Login()->ClickSignInAnonymously();
        // Stops as soon as the main panel is linked, which is earlier than LobbyStarted. That lets
        // a test look at the panel before its entrance; the others wait for LobbyStarted
        // themselves.
        ASSERT_TRUE(world->StepUntil([] {
            return LaunchWorld::InLobby() && S_LobbyUIController::Instance() &&
                   S_LobbyUIController::Instance()->mainPanel;
        }));
    }
};

TEST_F(MainPanelTest, EntranceGrowsTheRowFromTheMiddleThenEveryButtonOpensItsPopUp) {
    Enter("row");
    // One frame puts the panel in its state before the entrance: sliders hidden and buttons at
    // zero width.
    world->driver().Step(1.0 / 60);
    UI_MainPanel* panel = Panel();
    ASSERT_EQ(panel->bottomButtons.size(), 5u);
    EXPECT_FALSE(Active(panel->bottomPanel));
    EXPECT_FALSE(Active(panel->questIcon));
    EXPECT_FALSE(Active(panel->editStructureIcon));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel->bottomButtons[i]->localScale().x, 0.0f) << i;
    // The height stays at 1 while x is 0, so the buttons grow in width alone.
    EXPECT_EQ(panel->bottomButtons[2]->localScale().y, 1.0f);
    EXPECT_FALSE(Active(panel->towerClearTrans));

    ASSERT_TRUE(world->StepUntil(&LobbyStarted));
    EXPECT_TRUE(Active(panel->bottomPanel));
    EXPECT_TRUE(Active(panel->questIcon));
    EXPECT_TRUE(Active(panel->editStructureIcon));
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(panel->bottomButtons[i]->localScale().x, 1.0f) << i;
    EXPECT_FALSE(Active(panel->towerClearTrans));
    EXPECT_FALSE(Active(panel->modelRoomTrans)) << "the model-room mode is never offered";
    // The name entry comes up with the lobby's start and is answered first, so that it does not
    // lie over the buttons tapped below.
    ASSERT_TRUE(world->AnswerSetName());

    // Tapped through the input path, each opens its pop-up; the start buttons ask for their
    // heart or keys in their start pop-ups.
    const std::pair<const char*, const char*> cases[] = {{"RankingButton", "Ranking"},
                                                         {"AchievementButton", "AchievementList"},
                                                         {"MainGameStartButton", "MainStart"},
                                                         {"FurnitureButton", "Furniture"},
                                                         {"StoreButton", "Store"},
                                                         {"TopSettingButton", "LobbySetting"},
                                                         {"QuestGameStartButton", "QuestStart"}};
    for (auto [button, popUp] : cases) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(engine::ui::TapButton(button));
        world->Advance(0.6);
        EXPECT_TRUE(IsOpen(popUp));
        EXPECT_TRUE(LaunchWorld::InLobby());
        // Closes layer by layer until nothing is left to close, so each case starts from a bare
        // lobby; the pause gives every closing time to finish.
        while (S_PopUpController::Instance()->ClosePopUpLastLayer())
            world->Advance(0.5);
    }
}

TEST_F(MainPanelTest, TheModeInUseChangesNothingAndTowerClearShowsOnlyInStructureMode) {
    Enter("modes");
    ASSERT_TRUE(world->StepUntil(&LobbyStarted));
    ASSERT_TRUE(world->AnswerSetName());
    UI_MainPanel* panel = Panel();
    auto* listener =
        S_LobbyUIController::Instance()->gameObject()->AddComponent<InputStateListener>();

    ASSERT_TRUE(engine::ui::TapButton("EditStructureButton"));
    world->Advance(0.5);
    // One tap makes exactly one state change. This count is the baseline for the repeated press
    // below.
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(Tower()->GetTowerEditType(), TowerEditType::EditStructure);
    EXPECT_TRUE(Active(panel->towerClearTrans));
    EXPECT_FALSE(Active(panel->questIcon));
    EXPECT_TRUE(Active(panel->editTowerCompleteIcon));

    // Pressed again: no state change, no slides, the arrows stay.
    panel->questIcon->Move(true); // would be slid out again by a second entry
    panel->ClickEditStructureMode();
    world->Advance(0.5);
    EXPECT_EQ(listener->heard, 1);
    EXPECT_TRUE(Active(panel->questIcon));
    // Slides the quest icon out again, undoing the move made by hand, so the panel is back in its
    // structure-mode layout.
    panel->questIcon->Move(false);
    world->Advance(0.5);

    // Another mode hides the tower-clear button.
    panel->ActiveEditMode(TowerEditType::EditRoom);
    world->Advance(0.5);
    // The count goes from 1 to 2: the repeated press added nothing and the new mode added one.
    EXPECT_EQ(listener->heard, 2);
    EXPECT_FALSE(Active(panel->towerClearTrans));

    // Back in structure mode, through a wall edit and its cancel: the button comes back.
    panel->ActiveEditMode(TowerEditType::EditStructure);
    world->Advance(0.5);
    ASSERT_TRUE(Active(panel->towerClearTrans));
    // The wall edit is entered from the lobby rather than the panel, yet it must hide the panel's
    // tower-clear and complete buttons.
    S_LobbyUIController::Instance()->ClickEditWall({0, 0});
    world->Advance(0.5);
    EXPECT_FALSE(Active(panel->towerClearTrans));
    EXPECT_FALSE(Active(panel->editTowerCompleteIcon));
    // Cancelling returns to the mode that was in use before the wall edit, here structure mode,
    // and with it both buttons.
    panel->ClickCancelEditWall();
    world->Advance(0.8);
    EXPECT_TRUE(Active(panel->towerClearTrans));
    EXPECT_TRUE(Active(panel->editTowerCompleteIcon));

    // Done: the row and the quest icon return, and every mode button works again.
    panel->ClickEditTowerComplete();
    world->Advance(0.8);
    EXPECT_EQ(Tower()->GetTowerEditType(), TowerEditType::None);
    EXPECT_FALSE(Active(panel->towerClearTrans));
    EXPECT_TRUE(Active(panel->bottomPanel));
    EXPECT_TRUE(Active(panel->questIcon));
    // Taken afresh because the wall edit, its cancel and the completion may each have announced
    // changes of their own.
    const int heard = listener->heard;
    panel->ClickEditStructureMode();
    // Checked without advancing the world, so the change must be announced during the click
    // itself. Completing has reset the mode to None, which is why the same button counts as a new
    // mode again.
    EXPECT_EQ(listener->heard, heard + 1);
}

// The developer aids bound to no control: one saved heart below the cap only, one saved key.
TEST_F(MainPanelTest, TestAssetsAddOneSavedAndTellTheBarsOnceWritten) {
    Enter("aids");
    ASSERT_TRUE(world->StepUntil(&LobbyStarted));
    S_LobbyUIController* lobby = S_LobbyUIController::Instance();
    // A reference to the current asset data, so the amounts read later include what the calls
    // below have added.
    C_AssetData& assets = *M_DataManager::CurrentAssets();
    auto* heard = lobby->gameObject()->AddComponent<AssetListener>();
    const int keys = assets.GetAssetAmount(AssetType::Key);
    lobby->TestFreeKey();
    // The bars hear of an asset when its write has succeeded, so right after the call the list
    // must still be empty.
    EXPECT_TRUE(heard->types.empty()) << "told before the write succeeded";
    ASSERT_TRUE(world->StepUntil([&] { return !heard->types.empty(); }));
    EXPECT_EQ(assets.GetAssetAmount(AssetType::Key), keys + 1);
    EXPECT_EQ(heard->types, std::vector<AssetType>{AssetType::Key});

    const int full = assets.GetAssetAmount(AssetType::Heart);
    // The heart case needs a player already at or above the cap; below it the call would add a
    // heart and the checks that follow would not hold.
    ASSERT_GE(full, VarList::maxHeartCount());
    lobby->TestFreeHeart();
    // Leaves a second for a write to finish, so that a heart wrongly added would show up in the
    // amount.
    world->Advance(1);
    EXPECT_EQ(assets.GetAssetAmount(AssetType::Heart), full);
    // The one entry is the key's from before: a refused heart is not announced either.
    EXPECT_EQ(heard->types.size(), 1u);
}

} // namespace
} // namespace launchtest
