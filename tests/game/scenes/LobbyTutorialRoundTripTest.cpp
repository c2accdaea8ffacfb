#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "game/core/board/BlockType.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/tutorial/UI_TutorialCanvas.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "services/attribution/AttributionService.h"
#include "support/bot/LobbyTutorialWalker.h"
#include "support/bot/OnceGameBot.h"
#include "support/bot/ScreenWalk.h"

namespace launchtest {
namespace {

bool InOnceGame() {
    return engine::SceneManager::GetActiveScene().name() == "OnceGame" &&
           S_FlowController_OnceGame::Instance() != nullptr;
}

std::vector<std::string> TutorialEvents() {
    std::vector<std::string> names;
    for (const auto& r : attribution::AttributionService::Current().ReadLog())
        if (r.name.rfind("Tutorial_", 0) == 0)
            names.push_back(r.name.substr(9));
    return names;
}

// Plays the one-off game on screen to its result, then goes home through the result's button.
void PlayAndGoHome(LaunchWorld& world, bool tutorial) {
    ASSERT_TRUE(world.StepUntil(&InOnceGame));
    testsupport::OnceGameBot bot(world.driver());
    const auto result = bot.PlayToEnd();
    ASSERT_TRUE(result.finished) << result.failure;
    EXPECT_EQ(result.tutorial, tutorial);
    EXPECT_EQ(result.ignoredTaps, 0);
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("GameResult"); }));
    world.Advance(2);
    ASSERT_TRUE(testsupport::PressPopUpButton("GameResult", "LobbyButton"));
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));
}

// A new guest, through the real scenes and the hit test against the loopback server: the
// greeting and the start button, the tutorial game, then the first room, the shop, the
// tutorial piece and its placing. What the server holds afterwards is the player's.
TEST(LobbyTutorialRoundTrip, ANewPlayerPlaysBuildsBuysAndFurnishesTheFirstRoom) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "newcomer");
    testsupport::LobbyTutorialWalker walker(
        [&](const std::function<bool()>& done) { return world.StepUntil(done); });
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    M_DataManager* data = M_DataManager::Instance();
    ASSERT_EQ(data->GetTutorialProgress(), TutorialProgress::MainGamePlay);
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));

    // The greeting is up: the back key neither closes a pop-up nor asks to quit.
    ASSERT_NE(testsupport::LobbyTutorialWalker::Running(), nullptr);
    engine::Input::KeyPress(engine::KeyCode::Escape);
    world.driver().Step(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    world.Advance(0.5);
    EXPECT_FALSE(IsOpen("Exit"));
    EXPECT_FALSE(IsOpen("SetName"));
    ASSERT_NE(testsupport::LobbyTutorialWalker::Running(), nullptr);

    // Phase one: the greeting, then the start button opens the game itself, with no heart.
    C_DBUser* user = data->DBUser();
    const int hearts = user->assetData->GetAssetAmount(AssetType::Heart);
    ASSERT_TRUE(walker.WalkToEnd()) << walker.failure();
    EXPECT_EQ(walker.taps(), 2);
    EXPECT_EQ(data->GetTutorialProgress(), TutorialProgress::CreateRoom);
    ASSERT_TRUE(world.StepUntil(&InOnceGame));
    EXPECT_TRUE(S_UIController_OnceGame::Instance()->IsTutorial());
    EXPECT_EQ(user->assetData->GetAssetAmount(AssetType::Heart), hearts);
    ASSERT_NO_FATAL_FAILURE(PlayAndGoHome(world, true));

    // Phase two: build (0, 0) for 6000 coins, buy item 105, place it, save.
    const int coins = user->assetData->GetAssetAmount(AssetType::Coin);
    std::vector<int> shown;
    ASSERT_TRUE(walker.WalkToEnd([&](int step) { shown.push_back(step); })) << walker.failure();
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(data->GetTutorialProgress(), TutorialProgress::Complete);
    EXPECT_EQ(user->assetData->GetAssetAmount(AssetType::Coin), coins - 6000 - 1000);

    const std::string me = "users/" + LaunchWorld::Auth()->UserUUID();
    auto stored = [&](const std::string& key) {
        return backend.Read(server::DatabaseKind::User, me + "/" + key);
    };
    ASSERT_TRUE(world.StepUntil([&] { return stored("inventory/i105/itemCount") == 1; }));
    const std::string building = stored("building").dump();
    EXPECT_NE(building.find("\"item_id\":105"), std::string::npos) << building;
    EXPECT_TRUE(stored("alreadyCreatedGrid").contains("ag00"));
    EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{"Start", "GameEnd", "Home",
                                                          "PurchaseFurniture", "EditRoom", "End"}));

    // A later game is dealt, with the piece's bonus; the lobby after it asks for a name.
    ASSERT_TRUE(world.StepUntil([] { return S_PopUpController::Instance() != nullptr; }));
    S_PopUpController::Instance()->OpenPopUp("MainStart");
    world.Advance(1);
    ASSERT_TRUE(testsupport::PressPopUpButton("MainStart", "StartButton"));
    ASSERT_TRUE(world.StepUntil(&InOnceGame));
    S_FlowController_OnceGame* flow = S_FlowController_OnceGame::Instance();
    ASSERT_TRUE(world.StepUntil([&] {
        return flow->BlockBonusScore().Find(BlockType::Green) &&
               flow->BlockBonusScore().Find(BlockType::Red);
    }));
    EXPECT_FALSE(S_UIController_OnceGame::Instance()->IsTutorial());
    EXPECT_EQ(*flow->BlockBonusScore().Find(BlockType::Green) -
                  *flow->BlockBonusScore().Find(BlockType::Red),
              3);
    ASSERT_NO_FATAL_FAILURE(PlayAndGoHome(world, false));
    EXPECT_TRUE(world.StepUntil([] { return IsOpen("SetName"); }));
}

} // namespace
} // namespace launchtest
