/*
 * Drives the quest mode through the real login, lobby and quest scenes against a loopback backend,
 * pressing buttons by name and stepping frames until the awaited state appears. Each test starts
 * its own world and signs in anonymously before it touches the quest. The first test then follows
 * the currencies through two quests, comparing the player's objects in memory with the records the
 * backend holds. The other two load the quest scene directly, to check what a later login stamp
 * does and how the settings lead out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../login/LaunchWorld.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/UiActions.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/core/M_GameManager.h"
#include "game/lobby/reward/UI_PopUp_GainReward.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/quest/S_FlowController_QuestGame.h"
#include "game/puzzle/modes/quest/S_UIController_QuestGame.h"
#include "support/bot/QuestGameBot.h"
#include "support/bot/ScreenWalk.h"

namespace launchtest {
namespace {

using testsupport::InScene;
using testsupport::PressPopUpButton;

// Every draw answers its lowest value: the first mission (Red), an all-Red board, 100 gems
// and, for a first quest, the first-mission piece.
class LowestDraws : public engine::IRandomSource {
public:
    int Range(int min, int) override { return min; }
    float Range(float min, float) override { return min; }
    float Value() override { return 0.0f; }
};

// Needs both halves: callers dereference the flow controller right after waiting on this, so the
// scene's name alone would not be enough.
bool InQuest() {
    return InScene("QuestGame") && S_FlowController_QuestGame::Instance() != nullptr;
}

// Two quests in one session. Keys go 20, 10, 0; the first quest pays 100 gems, 500 coins and item
// 209, the second another 500 coins.
TEST(QuestRoundTrip, ClearedQuestGrantsTheRewardAndAFailedOneTheCoins) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "quest");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    // Comes before the sign-in so that the tutorial is out of the way when the lobby's own button
    // is tapped. The tests below go to the quest scene directly and do without it.
    LaunchWorld::SkipLobbyTutorial();
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    ASSERT_TRUE(world.AnswerSetName());
    world.Advance(3);
    // Pop-ups may be stacked: each pass closes the top one and lets time go by, until the call
    // reports that nothing was closed.
    while (S_PopUpController::Instance()->ClosePopUpLastLayer())
        world.Advance(1);

    // Kept through the scene changes below; the later expectations read the same objects.
    C_DBUser* user = M_DataManager::Instance()->DBUser();
    ASSERT_TRUE(user && user->assetData && user->inventory);
    C_AssetData& assets = *user->assetData;
    // 20 keys by a confirmed write: two quests' worth.
    bool confirmed = false;
    // The callback only raises the flag, so the wait below has to pass before anything relies on
    // the keys.
    assets.UpdateAssetAmount(
        AssetType::Key, SecureInt(20), false, [&] { confirmed = true; }, true);
    ASSERT_TRUE(world.StepUntil([&] { return confirmed; }));
    // Payouts are checked as differences from these, whatever amounts a new player begins with.
    const int coins = assets.nowCoin, gems = assets.nowGem;
    // Preconditions of the first-quest reward: without the unset flag and the zero count, the
    // later checks would not show that this quest granted the piece.
    ASSERT_FALSE(user->isCompletedFirstMission);
    ASSERT_EQ(user->inventory->GetHaveItemCount(209), 0);

    // Swapped in only after login and lobby have made their own draws. The former source is handed
    // back here and returned at the end of the test.
    auto previous = engine::Random::SetSource(std::make_unique<LowestDraws>());
    ASSERT_TRUE(engine::ui::TapButton("QuestGameStartButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("QuestStart"); }));
    world.Advance(2);
    ASSERT_TRUE(PressPopUpButton("QuestStart", "StartButton"));
    ASSERT_TRUE(world.StepUntil(&InQuest));
    // The scene's own table is still whole here; the second quest overwrites it with a single
    // entry.
    EXPECT_EQ(S_FlowController_QuestGame::Instance()->questProbability.size(), 11u);

    testsupport::QuestGameBot::Result game =
        testsupport::QuestGameBot(world.driver(), {.frameSeconds = kFrame}).PlayToEnd();
    ASSERT_TRUE(game.finished) << game.failure;
    EXPECT_TRUE(game.cleared);
    EXPECT_EQ(game.moves, 1) << "the whole Red board is one pop of 100";
    EXPECT_EQ(S_FlowController_QuestGame::Instance()->NowQuest().questType,
              QuestType::PopRedOverXCount);
    // The first quest has cost 10 of the 20 keys.
    EXPECT_EQ(static_cast<int>(assets.nowKey), 10);

    ASSERT_TRUE(world.StepUntil([] { return engine::ui::FindButton("RewardButton") != nullptr; }));
    world.Advance(2); // the reveal
    ASSERT_TRUE(PressPopUpButton("QuestClear", "RewardButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("OpenGiftShow"); }));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("GainReward"); }, 500));
    // The cast is unchecked and rests on the name "GainReward"; the wait above makes sure the
    // pop-up is there.
    auto* reward =
        static_cast<UI_PopUp_GainReward*>(S_PopUpController::Instance()->Find("GainReward"));
    std::vector<std::string> pages;
    // One page per reward, in the order gems, coins, piece. The text has to be read before
    // OkButton is pressed, because the press moves on to the next page.
    for (int i = 0; i < 3; ++i) {
        world.Advance(1);
        pages.push_back(reward->itemNameText->text);
        ASSERT_TRUE(PressPopUpButton("GainReward", "OkButton")) << i;
    }
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("100"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("500"), std::string::npos) << pages[1];
    // Read straight after the last press, before the wait for the lobby lets the quest scene and
    // this pop-up go.
    EXPECT_EQ(reward->RewardItemId(), 209);
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    EXPECT_TRUE(M_GameManager::Instance()->isTurnRateUs);

    using server::DatabaseKind;
    const std::string me = "users/" + LaunchWorld::Auth()->UserUUID();
    // Each amount is checked twice, here in memory and below in the backend, so a grant that is
    // shown but not stored fails, and so does the reverse.
    EXPECT_EQ(static_cast<int>(assets.nowKey), 10);
    EXPECT_EQ(static_cast<int>(assets.nowGem), gems + 100);
    EXPECT_EQ(static_cast<int>(assets.nowCoin), coins + 500);
    EXPECT_EQ(user->inventory->GetHaveItemCount(209), 1);
    EXPECT_TRUE(user->isCompletedFirstMission);
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/key"), server::Json(10));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/gem"), server::Json(gems + 100));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/coin"), server::Json(coins + 500));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/isCompletedFirstMission"),
              server::Json(true));
    // Inventory entries are keyed by "i" and the item's id; only the entry's presence is checked.
    EXPECT_FALSE(backend.Read(DatabaseKind::User, me + "/inventory/i209").is_null());

    // The second quest has no mission: the board ends and "GameOver" pays its coins.
    world.Advance(2);
    while (S_PopUpController::Instance()->ClosePopUpLastLayer())
        world.Advance(1);
    ASSERT_TRUE(engine::ui::TapButton("QuestGameStartButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("QuestStart"); }));
    world.Advance(2);
    ASSERT_TRUE(PressPopUpButton("QuestStart", "StartButton"));
    ASSERT_TRUE(world.StepUntil(&InQuest));
    // Has to wait for the quest scene, whose controller owns the table, and has to precede the
    // mission draw. With None as the sole entry, no draw can pick a mission.
    S_FlowController_QuestGame::Instance()->questProbability = {{QuestType::None, 1}};
    game = testsupport::QuestGameBot(world.driver(), {.frameSeconds = kFrame}).PlayToEnd();
    ASSERT_TRUE(game.finished) << game.failure;
    EXPECT_FALSE(game.cleared);
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("GameOver"); }));
    // 500 from the first quest and 500 from this one.
    EXPECT_EQ(static_cast<int>(assets.nowCoin), coins + 1000);
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/coin"), server::Json(coins + 1000));
    EXPECT_EQ(static_cast<int>(assets.nowKey), 0);
    world.Advance(1);
    ASSERT_TRUE(PressPopUpButton("GameOver", "LobbyButton"));
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    // Tests that run later in the same process draw from the former source again.
    engine::Random::SetSource(std::move(previous));
}

// In the quest scene the player's own login stamp (the watch's first event) is passed over;
// a later stamp, as another device signing in writes it, blocks the game.
TEST(QuestRoundTrip, ALaterLoginElsewhereOpensDuplicateLoginInTheQuest) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "questlogin");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    world.Advance(3);
    // Skips the lobby's start pop-up, so this test needs no keys.
    engine::SceneManager::LoadScene("QuestGame");
    ASSERT_TRUE(world.StepUntil(&InQuest));
    // The condition never holds, so this simply lets the limit of 100 run out, giving the first
    // event time to arrive. The result is ignored on purpose.
    world.StepUntil([] { return false; }, 100);
    EXPECT_FALSE(IsOpen("DuplicateLogin"));

    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    ASSERT_NE(facade, nullptr);
    bool written = false;
    // Two steps: this hands over the field with its callback, and SaveDataAtOnce below sends it
    // without waiting for a later save.
    facade->UpdateSaveData(
        nlohmann::json{{VarList::FBDBLastLoginPath(), "01/01/2030 00:00:00"}},
        [&] { written = true; }, nullptr);
    facade->SaveDataAtOnce(FBDBType::User);
    ASSERT_TRUE(world.StepUntil([&] { return written; }));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("DuplicateLogin"); }));
    // The back key leaves it alone.
    S_UIController_QuestGame* ui = S_UIController_QuestGame::Instance();
    ASSERT_NE(ui, nullptr);
    // Press and release each get their own step, so the scene sees the key go down in one frame
    // and up in another.
    engine::Input::KeyPress(engine::KeyCode::Escape);
    world.driver().Step(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    world.driver().Step(kFrame);
    EXPECT_TRUE(IsOpen("DuplicateLogin"));
    EXPECT_FALSE(IsOpen("Exit"));
}

// The quest scene's settings leave the quest for the lobby without confirmation.
TEST(QuestRoundTrip, SettingsLeaveTheQuestForTheLobby) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "questleave");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    world.Advance(3);
    engine::SceneManager::LoadScene("QuestGame");
    ASSERT_TRUE(world.StepUntil(&InQuest));
    world.Advance(2);
    ASSERT_TRUE(engine::ui::TapButton("SettingButton"));
    ASSERT_TRUE(world.StepUntil([] { return IsOpen("Setting"); }));
    // Gives the pop-up time to finish opening before its button is pressed.
    world.Advance(1);
    ASSERT_TRUE(PressPopUpButton("Setting", "LeaveButton"));
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
}

} // namespace
} // namespace launchtest
