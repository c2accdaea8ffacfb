#include <gtest/gtest.h>

#include <string>

#include "../login/LaunchWorld.h"
#include "engine/ui/Button.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/saves/C_OnGoingOnceGame.h"
#include "game/puzzle/modes/once/S_FlowController_OnceGame.h"
#include "services/http/LoopbackServer.h"
#include "support/bot/OnceGameBot.h"

namespace launchtest {
namespace {

// The IP lookup on loopback: every device is in Korea.
class CountryLookup {
public:
    CountryLookup() {
        server_.server().Get("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":"success","country":"South Korea","countryCode":"KR",
                "city":"Seoul","lat":37.5665,"lon":126.978,"query":"203.0.113.7"})",
                            "application/json");
        });
        server_.Start();
    }
    std::string Host() const { return server_.Url(""); }

private:
    testsupport::LoopbackServer server_;
};

// Presses a button of an open pop-up the way a tap would end up: its click event.
bool Press(const std::string& popUpId, const std::string& button) {
    S_PopUpController* popUps = S_PopUpController::Instance();
    UI_PopUp* popUp = popUps ? popUps->Find(popUpId) : nullptr;
    if (!popUp)
        return false;
    for (engine::Button* b : popUp->gameObject()->GetComponentsInChildren<engine::Button>(false))
        if (b->gameObject()->name() == button && b->interactable()) {
            b->onClick.Invoke();
            return true;
        }
    return false;
}

bool InScene(const char* name) {
    return engine::SceneManager::GetActiveScene().name() == name;
}

// From the lobby's start pop-up through a whole game played by the bot, its result and the
// way back: the record, the world and country boards and the country score hold the game.
TEST(MainGameRoundTrip, StartPlayTheResultAndBackToTheLobby) {
    CountryLookup lookup;
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "roundtrip", {}, {{"location", {{"host", lookup.Host()}}}});
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    world.Advance(3);
    S_PopUpController* popUps = S_PopUpController::Instance();
    ASSERT_NE(popUps, nullptr);
    while (popUps->ClosePopUpLastLayer()) // a new player may be asked for a name first
        world.Advance(1);

    M_DataManager* data = M_DataManager::Instance();
    ASSERT_NE(data, nullptr);
    // Past the tutorial, so the game deals a board.
    data->SetTutorialProgress(TutorialProgress::Complete);
    C_DBUser* user = data->DBUser();
    ASSERT_TRUE(user && user->assetData);
    const std::string uid = LaunchWorld::Auth()->UserUUID();
    const int heartsBefore = user->assetData->nowHeart;
    const int coinsBefore = user->assetData->nowCoin;
    const int keysBefore = user->assetData->nowKey;
    ASSERT_GT(heartsBefore, 0);
    ASSERT_EQ(user->topScore, 0);

    popUps->OpenPopUp("MainStart");
    world.Advance(2);
    ASSERT_TRUE(Press("MainStart", "StartButton"));
    ASSERT_TRUE(world.StepUntil(
        [] { return InScene("OnceGame") && S_FlowController_OnceGame::Instance() != nullptr; }));
    EXPECT_EQ(static_cast<int>(user->assetData->nowHeart), heartsBefore - 1);

    const testsupport::OnceGameBot::Result game =
        testsupport::OnceGameBot(world.driver(), {.frameSeconds = kFrame}).PlayToEnd();
    ASSERT_TRUE(game.finished) << game.failure;
    ASSERT_GT(game.score, 0);

    // The result batch reaches the backend, then the pop-up shows itself.
    ASSERT_TRUE(world.StepUntil([] {
        S_PopUpController* p = S_PopUpController::Instance();
        return p && p->IsNowOpen("GameResult");
    }));
    EXPECT_FALSE(C_OnGoingOnceGame().IsHaveOnGoingGame()) << "the confirmed result drops the save";
    EXPECT_EQ(user->topScore, game.score);
    EXPECT_EQ(static_cast<int>(user->assetData->nowCoin), coinsBefore + game.coins);
    EXPECT_EQ(static_cast<int>(user->assetData->nowKey), keysBefore + game.keys);

    world.Advance(3); // the reveal
    ASSERT_TRUE(Press("GameResult", "LobbyButton"));
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));

    using server::DatabaseKind;
    const std::string me = "users/" + uid;
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/bestScore"), server::Json(game.score));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/coin"),
              server::Json(coinsBefore + game.coins));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/key"), server::Json(keysBefore + game.keys));
    EXPECT_EQ(backend.Read(DatabaseKind::User, me + "/heart"), server::Json(heartsBefore - 1));
    // The three boards are written beside the batch, each by its own transaction; give them
    // the time they need.
    ASSERT_TRUE(world.StepUntil([&] {
        return !backend.Read(DatabaseKind::Ranking, "countryScore/KR").is_null() &&
               !backend.Read(DatabaseKind::Ranking, "ranking/" + uid).is_null() &&
               !backend.Read(DatabaseKind::Ranking, "countryRanking/KR/" + uid).is_null();
    }));
    const server::Json world_ = backend.Read(DatabaseKind::Ranking, "ranking/" + uid);
    EXPECT_EQ(world_["best"], server::Json(game.score));
    EXPECT_EQ(world_["country"], server::Json("KR"));
    EXPECT_EQ(backend.Read(DatabaseKind::Ranking, "countryRanking/KR/" + uid)["best"],
              server::Json(game.score));
    EXPECT_EQ(backend.Read(DatabaseKind::Ranking, "countryScore/KR"),
              (server::Json{{"score", std::to_string(game.score)}}));
}

} // namespace
} // namespace launchtest
