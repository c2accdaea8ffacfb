#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>

#include "../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiActions.h"
#include "game/lobby/S_LobbyUIController.h"
#include "services/playgames/AuthCode.h"

namespace launchtest {
namespace {

bool DuplicateOpen() {
    auto* popUps = S_PopUpController::Instance();
    return popUps && popUps->IsNowOpen("DuplicateLogin");
}

// Another device signing in to the same Play Games account over the wire protocol, and
// stamping its login as the game does.
void SignInElsewhere(testsupport::LoopbackBackend& backend, const std::string& stamp) {
    auto secret = playgames::LoadOrCreateSecret(backend.PlayGamesSecretFile());
    ASSERT_TRUE(secret);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // A code is taken once; the game's own may carry this very second.
    httplib::Client client(backend.BaseUrl());
    auto signIn = client.Post(
        "/auth/playgames",
        nlohmann::json{{"authCode", playgames::MakeAuthCode(*secret, "local-player", now + 30)}}
            .dump(),
        "application/json");
    ASSERT_TRUE(signIn);
    ASSERT_EQ(signIn->status, 200) << signIn->body;
    auto answer = nlohmann::json::parse(signIn->body);
    const std::string uid = answer["uid"];
    ASSERT_EQ(uid, VarList::GetUid()) << "not the same account";
    httplib::Headers headers{
        {"Authorization", "Bearer " + answer["accessToken"].get<std::string>()}};
    auto update =
        client.Post("/db/user/update", headers,
                    nlohmann::json{{"updates", {{"users/" + uid + "/lastLogin", stamp}}}}.dump(),
                    "application/json");
    ASSERT_TRUE(update);
    ASSERT_EQ(update->status, 200) << update->body;
}

TEST(DuplicateLogin, ASecondDeviceBlocksTheFirstButTheOwnLoginDoesNot) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "first");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInGooglePlay();
    ASSERT_TRUE(world.StepUntil(&LobbyStarted));
    // The player's own login stamp is the listener's first event: skipped.
    world.StepUntil([] { return false; }, 100);
    EXPECT_FALSE(DuplicateOpen());

    SignInElsewhere(backend, "01/01/2030 00:00:00");
    ASSERT_TRUE(world.StepUntil(&DuplicateOpen));

    // The back key leaves the blocking pop-up alone; its button quits.
    engine::Input::system()->Enqueue(engine::InputEvent::KeyPress(engine::KeyCode::Escape));
    world.driver().Step(kFrame);
    EXPECT_TRUE(DuplicateOpen());
    world.Advance(0.5);
    EXPECT_TRUE(engine::ui::TapButton("Canvas/Lobby/PopUps/DuplicateLogin/Panel/OkButton"));
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

} // namespace
} // namespace launchtest
