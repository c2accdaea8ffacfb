/*
 * Launches the game against a loopback backend and checks how its long-lived parts are put
 * together. The first test compares the object behind a dozen manager singletons and looks again
 * after the login has led to the lobby. The second drives the lobby's quit pop-up with the back
 * key. Both move the game on through LaunchWorld and wait with StepUntil for a scene or state
 * before using what belongs to it.
 */
#include <gtest/gtest.h>

#include "../login/LaunchWorld.h"
#include "engine/input/Input.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/backend/firebase/M_PlatformLoginManager.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/EventManager.h"
#include "game/core/M_GameManager.h"
#include "game/core/lang/LanguageManager.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/marketing/M_AdsManager.h"
#include "game/marketing/M_FacebookManager.h"
#include "game/marketing/M_SingularManager.h"
#include "game/player/M_DataManager.h"

namespace launchtest {
namespace {

// Gives null for a manager that has no instance, so the comparison below fails under that
// manager's name instead of crashing.
template <class T> engine::GameObject* ObjectOf() {
    T* instance = T::Instance();
    return instance ? instance->gameObject() : nullptr;
}

TEST(CompositionRoot, TheRunLongManagersLiveOnOneKeptObjectAndTheLoginRuns) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "boot");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::Login() != nullptr; }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LogIn");

    // This object is the reference for the whole list. It must be non-null first, or managers that
    // were never created would compare equal to it.
    engine::GameObject* managers = ObjectOf<M_GameManager>();
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers->name(), "Managers");
    const std::vector<std::pair<const char*, engine::GameObject*>> all{
        {"M_DataManager", ObjectOf<M_DataManager>()},
        {"LanguageManager", ObjectOf<LanguageManager>()},
        {"M_SoundManager", ObjectOf<M_SoundManager>()},
        {"M_AdsManager", ObjectOf<M_AdsManager>()},
        {"M_SingularManager", ObjectOf<M_SingularManager>()},
        {"M_FacebookManager", ObjectOf<M_FacebookManager>()},
        {"FirebaseCoreManager", ObjectOf<FirebaseCoreManager>()},
        {"M_FirebaseManager", ObjectOf<M_FirebaseManager>()},
        {"M_PlatformLoginManager", ObjectOf<M_PlatformLoginManager>()},
        {"M_TimeManager", ObjectOf<M_TimeManager>()},
        {"M_LocationManager", ObjectOf<M_LocationManager>()},
    };
    for (const auto& [name, object] : all)
        EXPECT_EQ(object, managers) << name;
    EXPECT_NE(VarnelLibrary::EventSystem::EventManager::Instance(), nullptr);
    EXPECT_TRUE(M_DataManager::Instance()->sheetErrors().empty());
    ASSERT_NE(M_DataManager::Instance()->DBUser(), nullptr);

    // The whole way to the lobby keeps them.
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    // The pointer dates from the login scene, so this fails if the lobby's managers sit on any
    // other object.
    EXPECT_EQ(ObjectOf<M_GameManager>(), managers);
    EXPECT_EQ(ObjectOf<M_TimeManager>(), managers);
}

void PressBack(LaunchWorld& world) {
    // The key stays down for exactly one step, and the release lets the next call count as a new
    // press.
    engine::Input::KeyPress(engine::KeyCode::Escape);
    world.driver().Step(kFrame);
    engine::Input::KeyRelease(engine::KeyCode::Escape);
    world.Advance(1); // past the pop-up's tweens
}

// In the lobby the back key with nothing open asks to quit; a second one closes it.
TEST(CompositionRoot, LobbyBackKeyTogglesTheQuitConfirmation) {
    testsupport::LoopbackBackend backend;
    LaunchWorld world(backend, "back");
    ASSERT_TRUE(world.StepUntil([] { return LaunchWorld::InState(State::LoginButtons); }));
    LaunchWorld::SkipLobbyTutorial(); // the back key does nothing while the tutorial shows
    LaunchWorld::Login()->ClickSignInAnonymously();
    ASSERT_TRUE(world.StepUntil(&LaunchWorld::InLobby));
    ASSERT_TRUE(world.AnswerSetName());
    world.Advance(3);
    auto* popUps = S_PopUpController::Instance();
    ASSERT_NE(popUps, nullptr);
    // The pop-up can be found before it has ever opened, and the last check dereferences the same
    // lookup.
    ASSERT_NE(popUps->Find("Exit"), nullptr);

    PressBack(world);
    EXPECT_TRUE(popUps->IsNowOpen("Exit"));
    PressBack(world);
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    // Closed for the controller is not enough: the object itself must be inactive, which is why
    // PressBack waits out the tweens.
    EXPECT_FALSE(popUps->Find("Exit")->gameObject()->activeSelf());
}

} // namespace
} // namespace launchtest
