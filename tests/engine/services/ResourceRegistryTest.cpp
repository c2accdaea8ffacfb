/*
 * Checks loading of data sheets by name, registered prefabs and sprites, and the choice of data
 * folder. Sheet tests write real files into a temporary folder and read them through a registry
 * rooted there. Prefabs and sprites need no files: they come from functions and records registered
 * in memory, so those registries just point at the system's temporary folder.
 */
#include "engine/services/ResourceRegistry.h"
#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/services/DataFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::ResourceRegistry;

// Creates missing parent folders first, since a stream does not. The temporary stream is closed at
// the end of its statement, so the text is on disk when this returns.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ResourceRegistry, LoadsDataSheetsFromItsFolder) {
    testsupport::TempDir dir;
    Write(dir.path() / "ItemData.json", R"({"dataArray": [{"id": 105, "name": "의자"}]})");
    Write(dir.path() / "Sheets/ModelRoomSheet.json", "[1, 2]");
    Write(dir.path() / "Broken.json", "{\n\"a\": 1,\n]");
    ResourceRegistry resources(dir.path());

    auto text = resources.LoadText("ItemData");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"dataArray": [{"id": 105, "name": "의자"}]})");
    auto sheet = resources.LoadJson("ItemData");
    ASSERT_TRUE(sheet);
    EXPECT_EQ((*sheet)["dataArray"][0]["id"], 105);
    EXPECT_EQ(resources.LoadJson("Sheets/ModelRoomSheet"), nlohmann::ordered_json({1, 2}));

    engine::Debug::ClearCaptured();
    EXPECT_FALSE(resources.LoadText("AchievementSheet"));
    EXPECT_TRUE(engine::Debug::CaptureContains("no data sheet 'AchievementSheet'"));
    EXPECT_FALSE(resources.LoadJson("Broken"));
    EXPECT_TRUE(engine::Debug::CaptureContains("'Broken' is not valid JSON (line 3)"));
}

TEST(ResourceRegistry, PathsCannotLeaveTheDataFolder) {
    testsupport::TempDir dir;
    Write(dir.path() / "outside.json", "\"secret\"");
    Write(dir.path() / "data/inside.json", "\"fine\"");
    ResourceRegistry resources(dir.path() / "data");
    // Shows that the folder is set up properly, so the refusals below cannot come from a wrong
    // root.
    ASSERT_TRUE(resources.LoadText("inside"));
    // These names climb out, start at the root, or are written in a form that is not accepted,
    // even where they would lead to inside.json. The length 8 keeps the zero byte and the x after
    // it in the string.
    for (const std::string& path :
         std::vector<std::string>{"../outside", "/etc/hostname", "a//b", "./inside", "data\\inside",
                                  std::string("inside\0x", 8), ""}) {
        EXPECT_FALSE(resources.LoadText(path)) << path;
    }
    // This file does exist, so only the rule on paths can make the load fail.
    std::string absolute = (dir.path() / "outside").string();
    EXPECT_FALSE(resources.LoadText(absolute));
}

TEST(ResourceRegistry, PrefabsAreFoundAndBuiltByPath) {
    engine::Driver driver;
    ResourceRegistry resources(std::filesystem::temp_directory_path());
    int built = 0;
    resources.RegisterPrefab("FurniturePrefabs/105", [&] {
        ++built;
        return engine::GameObject::Create("Chair105");
    });
    resources.RegisterPrefab("FurniturePrefabs/Left",
                             [] { return engine::GameObject::Create("WallLeft"); });
    // Registering a path again replaces the earlier function: WallLeftNew is built below, and the
    // path is listed once.
    resources.RegisterPrefab("FurniturePrefabs/Left",
                             [] { return engine::GameObject::Create("WallLeftNew"); });

    EXPECT_TRUE(resources.HasPrefab("FurniturePrefabs/105"));
    EXPECT_FALSE(resources.HasPrefab("FurniturePrefabs/Right"));
    EXPECT_EQ(resources.FindPrefab("FurniturePrefabs/Right"), nullptr);
    EXPECT_EQ(resources.InstantiatePrefab("FurniturePrefabs/Right"), nullptr);

    engine::GameObject* parent = engine::GameObject::Create("Room");
    engine::GameObject* chair =
        resources.InstantiatePrefab("FurniturePrefabs/105", parent->transform());
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->name(), "Chair105");
    EXPECT_EQ(parent->FindChild("Chair105"), chair);
    EXPECT_EQ(resources.InstantiatePrefab("FurniturePrefabs/Left")->name(), "WallLeftNew");
    // Looking a prefab up does not run its function; only the one instantiation did.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(resources.PrefabPaths(),
              (std::vector<std::string>{"FurniturePrefabs/105", "FurniturePrefabs/Left"}));
}

TEST(ResourceRegistry, SpritesByNameAndByFamily) {
    ResourceRegistry resources(std::filesystem::temp_directory_path());
    resources.RegisterSprite({"Icon_Coin", 64, 64, 100.0f});
    // The resolver answers for a whole family of names that were not registered singly. Returning
    // nullopt means the name is not one of its own, so Icon_Gem stays unknown.
    resources.RegisterSpriteResolver(
        [](std::string_view name) -> std::optional<engine::SpriteInfo> {
            if (name.starts_with("Furniture_")) {
                return engine::SpriteInfo{std::string(name), 128, 128, 100.0f};
            }
            return std::nullopt;
        });
    EXPECT_EQ(resources.FindSprite("Icon_Coin")->width, 64);
    EXPECT_EQ(resources.FindSprite("Furniture_105")->name, "Furniture_105");
    EXPECT_FALSE(resources.HasSprite("Icon_Gem"));
}

TEST(ResourceRegistry, DataFolderComesFromTheEnvironmentFirst) {
    const char* old = std::getenv("POPTOWER_DATA_DIR");
    // Copied at once, because the pointer from getenv may not survive the setenv below.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("POPTOWER_DATA_DIR", "/somewhere/else", 1);
    // The variable's value is returned as given, ahead of any search for a folder.
    EXPECT_EQ(engine::FindResourceFolder(), "/somewhere/else");
    unsetenv("POPTOWER_DATA_DIR");
    // Without it, a folder that holds the default settings.
    EXPECT_TRUE(std::filesystem::exists(engine::FindResourceFolder() / "settings.json"));
    // Reached even after a failed check, since EXPECT does not end the test. If the variable was
    // not set at the start, the unsetenv above has already restored that state.
    if (saved) {
        setenv("POPTOWER_DATA_DIR", saved->c_str(), 1);
    }
}

} // namespace
