/*
 * Checks that the static facades act on the current Driver: preferences, settings, resources and
 * application state all belong to it, and calls made without one throw std::logic_error. A test
 * that needs services builds a Driver on the stack, then points it at a temporary folder or
 * installs settings before using a facade. The TempDir is declared ahead of the Driver, so the
 * Driver is destroyed first and its folder outlives it.
 */
#include "engine/services/Services.h"
#include "engine/Component.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::Services;

TEST(Services, FacadesReachTheCurrentDriversServices) {
    testsupport::TempDir dir;
    {
        // The inner scope destroys this Driver before the files are checked, so the second Driver
        // has to get the values from disk.
        engine::Driver driver;
        Services::UsePersistentDataFolder(dir.path());
        engine::Preferences::SetFloat("volumeBGM", 0.3f);
        engine::ProtectedPreferences::SetInt("tutorialProgress", 1);
        engine::Application::OpenURL("https://poptower.example.com/privacy");
        EXPECT_EQ(Services::application().OpenedUrls().size(), 1u);
        EXPECT_EQ(engine::Application::persistentDataPath(), dir.path());
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "protected-prefs.sqlite"));

    // A new run (a new Driver) opens the same files and finds the values.
    engine::Driver driver;
    Services::UsePersistentDataFolder(dir.path());
    EXPECT_EQ(engine::Preferences::GetFloat("volumeBGM"), 0.3f);
    EXPECT_EQ(engine::ProtectedPreferences::GetInt("tutorialProgress"), 1);
    EXPECT_FALSE(engine::Preferences::HasKey("tutorialProgress")) << "the stores are separate";
    // Opened URLs are held per Driver: the one recorded above does not carry over to the new run.
    EXPECT_TRUE(Services::application().OpenedUrls().empty());
}

TEST(Services, ConfigureInstallsSettingsAndTheirDataFolder) {
    testsupport::TempDir dir;
    engine::Driver driver;
    // Without installed settings: the committed defaults.
    EXPECT_EQ(Services::settings().ServerTimeZone(), "UTC");

    auto settings = engine::Settings::FromJson({{"dataFolder", (dir.path() / "save").string()},
                                                {"backend", {{"url", "http://127.0.0.1:9"}}}},
                                               nullptr);
    ASSERT_TRUE(settings);
    Services::Configure(*settings);
    EXPECT_EQ(Services::settings().BackendUrl(), "http://127.0.0.1:9");
    // The test never creates the "save" folder, so it must come into being through Configure or
    // this first write.
    engine::Preferences::SetInt("SignedInType", 2);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "save" / "prefs.sqlite"));
}

TEST(Services, ResourcesFacadeReadsTheDataFolder) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadJson reads it.
    std::ofstream(dir.path() / "LocalizationSheet.json") << R"({"dataArray": []})";
    engine::Driver driver;
    engine::Resources::registry().SetDataFolder(dir.path());
    auto sheet = engine::Resources::LoadJson("LocalizationSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE((*sheet)["dataArray"].empty());
    EXPECT_EQ(engine::Resources::Load("FurniturePrefabs/1"), nullptr);
}

class PauseProbe : public engine::Component {
public:
    std::vector<bool> heard;

protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST(Services, PauseReachesComponentsAndListenersOncePerChange) {
    engine::Driver driver;
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<PauseProbe>();
    std::vector<bool> listener;
    Services::application().pauseChanged().Subscribe([&](bool p) { listener.push_back(p); });
    engine::Application::NotifyPause(true);
    // The repeated true is dropped: three notifications leave {true, false} in both lists.
    engine::Application::NotifyPause(true);
    engine::Application::NotifyPause(false);
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine::Application::isPaused());
}

// No Driver is built here, so Drivers from earlier tests in the same process must have stopped
// being current when they were destroyed.
TEST(Services, NeedACurrentDriver) {
    EXPECT_THROW(engine::Preferences::GetInt("volumeBGM"), std::logic_error);
    EXPECT_THROW(engine::Application::OpenURL("https://example.com"), std::logic_error);
}

} // namespace
