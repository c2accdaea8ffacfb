/*
 * Checks the loader that leaves the boot scene, the component that keeps an object tree across
 * scene loads, and M_GameManager's scene changes and links. Scenes are registered as small builder
 * functions, and a requested load happens at the end of a frame, so the tests step the driver
 * before they look at the active scene. BootTest covers the loader and the kept tree,
 * GameManagerTest the manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Application.h"
#include "game/core/DontDestroyOnLoad.h"
#include "game/core/M_GameManager.h"
#include "game/core/O_Load.h"

namespace {

// Seconds of game time per step. The frame counts expected from the asynchronous loader are worked
// out from this value.
constexpr double kFrame = 0.1;

class BootTest : public ::testing::Test {
protected:
    engine::Driver driver;

    // "Boot" at index 0 with a loader configured by `setup`, "Next" at index 1.
    void RegisterBoot(std::function<void(O_Load&)> setup) {
        engine::SceneManager::RegisterScene(
            "Boot",
            [setup](engine::Scene) {
                // The loader is configured as soon as it is added and before its Start runs, so
                // flags such as goOnStart are set in time.
                auto* load = engine::GameObject::Create("Loader")->AddComponent<O_Load>();
                setup(*load);
            },
            0);
        engine::SceneManager::RegisterScene(
            "Next", [](engine::Scene) { engine::GameObject::Create("NextRoot"); }, 1);
        engine::SceneManager::LoadScene(0);
        driver.Step(kFrame); // the boot scene is built at this frame's end
    }
    std::string Active() const { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(BootTest, LoaderReplacesTheBootSceneWithIndexOne) {
    RegisterBoot([](O_Load&) {});
    EXPECT_EQ(Active(), "Boot");
    driver.Step(kFrame); // Start asks for the load; it happens at the frame's end
    EXPECT_EQ(Active(), "Next");
    EXPECT_EQ(engine::GameObject::Find("Loader"), nullptr);
}

TEST_F(BootTest, LoaderWithoutGoOnStartStays) {
    RegisterBoot([](O_Load& l) { l.goOnStart = false; });
    // Thirty frames are three seconds of game time, well past the second frame in which the
    // default loader switches.
    driver.Run(30, kFrame);
    EXPECT_EQ(Active(), "Boot");
}

// The asynchronous loader holds the new scene back until the load is ready and loadSec
// more seconds of game time have passed.
TEST_F(BootTest, AsyncLoaderWaitsLoadSecAfterTheLoadIsReady) {
    struct Case {
        float loadSec;
        int framesToSwitch; // frames after the one in which the load became ready
    };
    // Half a second is five frames of 0.1 s and a full second is ten, each with one frame more
    // before the switch. With no extra wait it still takes two frames.
    for (Case c : {Case{0.0f, 2}, Case{0.5f, 6}, Case{1.0f, 11}}) {
        // The loop steps this driver alone; the fixture's own stays idle. Active() asks the
        // SceneManager, so it works with either.
        engine::Driver local;
        engine::AsyncOperationPtr op;
        engine::SceneManager::RegisterScene(
            "Boot",
            [c](engine::Scene) {
                auto* load = engine::GameObject::Create("Loader")->AddComponent<O_Load>();
                load->isAsync = true;
                load->loadSec = c.loadSec;
            },
            0);
        engine::SceneManager::RegisterScene(
            "Next", [](engine::Scene) {}, 1);
        engine::SceneManager::LoadScene(0);
        local.Step(kFrame);
        local.Step(kFrame); // Start: the asynchronous load begins and reaches 0.9 at frame end
        auto* loader = engine::FindObjectOfType<O_Load>();
        ASSERT_NE(loader, nullptr);
        // The test keeps its own handle on the operation, because the loader disappears with the
        // boot scene and isDone is still read afterwards.
        op = loader->async;
        ASSERT_NE(op, nullptr);
        // At 0.9 the load is ready but held back. It counts as done once the new scene has taken
        // over.
        EXPECT_GE(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
        int frames = 0;
        // The limit of 100 frames turns a loader that never switches into a failed check instead
        // of an endless loop.
        while (Active() == "Boot" && frames < 100) {
            local.Step(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToSwitch) << c.loadSec;
        EXPECT_EQ(Active(), "Next");
        EXPECT_TRUE(op->isDone());
    }
}

TEST_F(BootTest, DontDestroyOnLoadKeepsItsWholeTree) {
    engine::SceneManager::RegisterScene("A", [](engine::Scene) {
        auto* kept = engine::GameObject::Create("Managers");
        auto* child = engine::GameObject::Create("Child", kept->transform());
        child->AddComponent<DontDestroyOnLoad>(); // a child keeps its root with it
        engine::GameObject::Create("Scenery");
    });
    engine::SceneManager::RegisterScene("B", [](engine::Scene) {});
    engine::SceneManager::LoadScene("A");
    driver.Step(kFrame);
    engine::SceneManager::LoadScene("B");
    driver.Step(kFrame);
    EXPECT_EQ(Active(), "B");
    // The path lookup proves that the child is still under its parent, so the tree was kept as a
    // whole. Scenery, a root without the component, goes with scene A.
    EXPECT_NE(engine::GameObject::Find("Managers/Child"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Scenery"), nullptr);
}

class GameManagerTest : public ::testing::Test {
protected:
    engine::Driver driver;
    M_GameManager* manager = nullptr;

    void SetUp() override {
        // No index is given, so the order of registration decides it: LogIn is 0, Lobby 1 and
        // OnceGame 2. ChangeScene(1) in a later test depends on this.
        for (const char* name : {"LogIn", "Lobby", "OnceGame"})
            engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
        engine::SceneManager::LoadScene("LogIn");
        driver.Step(kFrame);
        // Created after LogIn has been built, so that load cannot remove it. DontDestroyOnLoad
        // then carries it through the scene changes made by the tests.
        auto* go = engine::GameObject::Create("Managers");
        manager = go->AddComponent<M_GameManager>();
        go->AddComponent<DontDestroyOnLoad>();
    }
};

TEST_F(GameManagerTest, CreationKeepsTheScreenOnAt60Fps) {
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(M_GameManager::Instance(), manager);
}

TEST_F(GameManagerTest, ChangeSceneLoadsByNameAndByIndexAndKeepsTheFlags) {
    manager->isBackFromPuzzle = true;
    manager->ChangeScene("OnceGame");
    driver.Step(kFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "OnceGame");
    EXPECT_EQ(M_GameManager::Instance(), manager);
    // The flag survives because the manager itself does; nothing copies it from one scene to the
    // next.
    EXPECT_TRUE(manager->isBackFromPuzzle);

    manager->ChangeScene(1);
    driver.Step(kFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");

    manager->ChangeScene("NoSuchScene"); // logged by the engine; nothing changes
    driver.Step(kFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(GameManagerTest, LinkButtonsOpenTheirAddresses) {
    manager->rateLinkAOS = "https://store.example/app";
    manager->youtubeLink = "https://video.example/c";
    manager->facebookLink = "https://social.example/f";
    manager->instagramLink = "https://photo.example/i";
    manager->privacyPolicyLink = "https://example.org/privacy";
    // The clicks follow the order of the expected list further down, which is compared as a whole.
    manager->ClickRate();
    manager->ClickYoutube();
    manager->ClickFacebook();
    manager->ClickInstagram();
    manager->ClickPrivacyPolicy();
    // If the cleared link opened anything, the list would hold a sixth entry and the comparison
    // would fail.
    manager->privacyPolicyLink.clear();
    manager->ClickPrivacyPolicy(); // an unset link opens nothing
    EXPECT_EQ(engine::Application::service().OpenedUrls(),
              (std::vector<std::string>{"https://store.example/app", "https://video.example/c",
                                        "https://social.example/f", "https://photo.example/i",
                                        "https://example.org/privacy"}));
}

} // namespace
