/*
 * Boots the game's registered scenes without a window and checks that they lead to LogIn with the
 * managers alive. The settings must be parsed before the scenes are registered, since the store
 * link travels from there into M_GameManager.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/services/Settings.h"
#include "game/core/EventManager.h"
#include "game/core/M_GameManager.h"
#include "game/scenes/GameScenes.h"

namespace {

TEST(BootScene, BootsHeadlessIntoLogInWithTheManagersKept) {
    engine::Driver driver;
    std::string error;
    auto settings = engine::Settings::FromJson({{"links",
                                                 {{"store", "https://store.example/app"},
                                                  {"facebook", ""},
                                                  {"youtube", ""},
                                                  {"instagram", ""},
                                                  {"privacyPolicy", ""}}}},
                                               &error);
    ASSERT_TRUE(settings) << error;
    // Passes a pointer into the optional, which lives until the end of the test.
    RegisterGameScenes(&*settings);
    Debug::ClearCaptured();
    engine::SceneManager::LoadScene(0);
    // Scene loads take effect at the end of a frame, so the boot scene and then LogIn need one
    // each.
    driver.Run(3, 1.0 / 60);

    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LogIn");
    M_GameManager* manager = M_GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->rateLinkAOS, "https://store.example/app");
    EXPECT_NE(VarnelLibrary::EventSystem::EventManager::Instance(), nullptr);

    // The managers' object survives the next scene change too.
    manager->ChangeScene("LogIn");
    driver.Run(2, 1.0 / 60);
    // The same pointer shows that the first manager was kept and not replaced by a new one.
    EXPECT_EQ(M_GameManager::Instance(), manager);
}

} // namespace
