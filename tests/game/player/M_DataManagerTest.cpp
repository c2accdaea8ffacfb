/*
 * Exercises the data manager from its sheets to its finished tables, together with the settings
 * and small record types around it. Most tests replace one or more of the valid default sheets,
 * create the manager and then read its tables, error list and captured log. Rows and resources
 * therefore have to be in place before MakeManager, or before an explicit LoadData. Other tests
 * cover the single instance and its creation hook, tutorial progress, the version check and the
 * step logic of achievements. Hooks that outlive an object are reset by the test that installs
 * them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/core/Translate.h"
#include "game/player/DataTestSupport.h"
#include "game/player/M_DataManager.h"

namespace {

using datatest::AchievementRow;
using datatest::BestScoreRow;
using datatest::DataEnv;
using datatest::ItemRow;
using datatest::Json;
using datatest::ModelRoomRow;

// Matches a fragment anywhere in a line of that level, so callers need not know the prefix or
// ending the logger may add.
bool Logged(engine::LogLevel level, const std::string& fragment) {
    for (const auto& line : Debug::CapturedTexts(level)) {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

// Collects keys in the table's own iteration order, which is what lets the tests check sheet
// order. The cast lets tables keyed by an enum be compared with plain numbers.
template <class Table> std::vector<int> Keys(const Table& table) {
    std::vector<int> keys;
    for (const auto& [key, value] : table)
        keys.push_back(static_cast<int>(key));
    return keys;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder, driver
// and set of default sheets.
class M_DataManagerTest : public ::testing::Test {
protected:
    DataEnv env;
};

TEST_F(M_DataManagerTest, TablesKeepTheFirstRecordOfAnIdInSheetOrder) {
    // Id 5 appears twice with a different brand, asset and price, so every table derived from the
    // items shows which row was used. The ids are deliberately unsorted: a table sorted by id
    // would give 3, 4, 5, 9 instead of 5, 3, 9, 4.
    Json items = Json::array({ItemRow(5, 2, "g", 100), ItemRow(3, 2, "c"), ItemRow(5, 1, "c", 999),
                              ItemRow(9, 0, "g"), ItemRow(4, 2, "g")});
    env.Write(M_DataManager::itemSheetName, items);
    env.Write(
        M_DataManager::achievementSheetName,
        Json::array({AchievementRow(31, Json::array({1, 2}), Json::array({5, 6})),
                     AchievementRow(5), AchievementRow(31, Json::array({9}), Json::array({9}))}));
    env.Write(M_DataManager::bestScoreAchievementSheetName,
              Json::array({BestScoreRow(300, "c", 1), BestScoreRow(300, "g", 2),
                           BestScoreRow(1000, "i", 1, 4)}));
    // Room 1 is included because its absence is an error of its own, and this test expects none.
    env.Write(M_DataManager::modelRoomSheetName,
              Json::array(
                  {ModelRoomRow(2, "first two"), ModelRoomRow(1), ModelRoomRow(2, "second two")}));

    M_DataManager* data = env.MakeManager();
    // A repeated id is a warning and not an error, so the error list stays empty.
    EXPECT_TRUE(data->sheetErrors().empty()) << testing::PrintToString(data->sheetErrors());

    EXPECT_EQ(Keys(data->itemStaticInfo), (std::vector<int>{5, 3, 9, 4}));
    EXPECT_EQ(data->itemStaticInfo.Find(5)->price, 100);
    EXPECT_EQ(data->itemStaticInfo.Find(5)->brandType, BrandType::Brand2);
    // Rows with asset "g" land in this list. Id 5 is there through its first row, since the repeat
    // has "c".
    EXPECT_EQ(data->gemFurnitureList, (std::vector<int>{5, 9, 4}));
    // The two lists are Brand2 and Brand0. Brand1 occurs only in the skipped row.
    EXPECT_EQ(data->brandItemStaticInfo.size(), 2u) << "the repeated row's brand gets no list";
    EXPECT_EQ(data->brandItemStaticInfo[BrandType::Brand2], (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(data->brandItemStaticInfo[BrandType::Brand0], (std::vector<int>{9}));

    EXPECT_EQ(Keys(data->achievementList), (std::vector<int>{31, 5}));
    EXPECT_EQ(data->achievementList.Find(AchievementKind::CollectFurniture)->aimValue,
              (std::vector<int>{1, 2}));

    EXPECT_EQ(Keys(data->achievementBestScoreList), (std::vector<int>{300, 1000}));
    EXPECT_EQ(data->achievementBestScoreList[300].rewardType, AchievementRewardType::Coin);
    // The threshold before 1000 is the 300 row that was kept. The repeated 300 does not come
    // between them.
    EXPECT_EQ(data->achievementBestScoreList[1000].beforeTargetScore, 300);

    EXPECT_EQ(Keys(data->modelRoomList), (std::vector<int>{2, 1}));
    EXPECT_EQ(data->modelRoomList.Find(2)->title, "first two");

    // Each repeat is pointed out to whoever edits the sheets.
    EXPECT_EQ(data->sheetWarnings().size(), 4u) << testing::PrintToString(data->sheetWarnings());
    EXPECT_TRUE(
        Logged(engine::LogLevel::Warning,
               "ItemData.json: dataArray[2] (id 5): id 5 appears again; the first row wins"));
}

// Registers resources for some names only and checks that the tables link what exists and leave
// the rest empty. Items and rooms find their pictures by id, as in "Furniture_5" and
// "ModelRoom_1".
TEST_F(M_DataManagerTest, TemplatesAndPicturesComeFromTheResources) {
    auto& registry = engine::Services::resources();
    // The name is captured in the factory, so the object a table entry creates reveals which
    // registration it came from.
    const auto factory = [](const char* name) {
        return [name] { return engine::GameObject::Create(name); };
    };
    registry.RegisterPrefab("FurniturePrefabs/5", factory("Piece5"));
    registry.RegisterPrefab("FurniturePrefabs/Left", factory("WallLeft"));
    registry.RegisterPrefab("FurniturePrefabs/AllImpossible", factory("WallAllImpossible"));
    // A prefab is registered under this name on purpose: WallType::None must still get no entry,
    // neither now nor after the reload.
    registry.RegisterPrefab("FurniturePrefabs/None", factory("WallNone"));
    registry.RegisterSprite({"Furniture_5", 128, 128});
    registry.RegisterSprite({"ModelRoom_1", 64, 32});
    // Item 6 has neither prefab nor sprite, which is not a reason to drop it from the table.
    env.Write(M_DataManager::itemSheetName, Json::array({ItemRow(5), ItemRow(6)}));

    M_DataManager* data = env.MakeManager();
    EXPECT_EQ(Keys(data->wallPrefabs),
              (std::vector<int>{static_cast<int>(WallType::Left),
                                static_cast<int>(WallType::AllImpossible)}));
    ASSERT_TRUE(data->wallPrefabs[WallType::Left]);
    // The table holds the factory, so calling the entry creates the object.
    EXPECT_EQ(data->wallPrefabs[WallType::Left]()->name(), "WallLeft");

    const C_ItemStaticInfo* five = data->itemStaticInfo.Find(5);
    const C_ItemStaticInfo* six = data->itemStaticInfo.Find(6);
    ASSERT_TRUE(five && six);
    ASSERT_TRUE(five->templatePrefab);
    EXPECT_EQ(five->templatePrefab()->name(), "Piece5");
    ASSERT_TRUE(five->thumbnail);
    EXPECT_EQ(five->thumbnail->width, 128);
    EXPECT_FALSE(six->templatePrefab);
    EXPECT_FALSE(six->thumbnail);
    ASSERT_TRUE(data->modelRoomList.Find(1)->thumbnail);
    EXPECT_EQ(data->modelRoomList.Find(1)->thumbnail->name, "ModelRoom_1");

    // Reloading follows the registry as it is now.
    registry.RegisterPrefab("FurniturePrefabs/EmptyWall", factory("WallEmpty"));
    // The tables are built at load time, so the prefab registered just now appears only after this
    // call. It joins Left and AllImpossible as the third entry.
    data->LoadData();
    EXPECT_EQ(data->wallPrefabs.size(), 3u);
    EXPECT_EQ(data->wallPrefabs.count(WallType::None), 0u);
}

// Spoils all four sheets in different ways at once, to show that one bad sheet does not stop the
// others from being read and reported.
TEST_F(M_DataManagerTest, UnusableSheetsAreStartUpErrorsNamingFileAndRow) {
    // Items 1 and 2 must be valid, because the pieces of the model rooms are looked up in this
    // table.
    env.Write(M_DataManager::itemSheetName,
              Json::array({ItemRow(1), ItemRow(2), Json{{"name", "no id"}}}));
    env.Write(M_DataManager::achievementSheetName, Json::array({AchievementRow(12)}));
    env.Remove(M_DataManager::bestScoreAchievementSheetName);
    // In room 1 both pieces have the same coordinates, so the second is reported as overlapping
    // the first. Room 3 refers to an item that the item sheet does not have.
    env.Write(M_DataManager::modelRoomSheetName,
              Json::array({ModelRoomRow(1, "ok",
                                        R"({"wallType": 7, "itemInfo": [
                                            {"item_id": 1, "coordinates": [2, 0, 2, 0]},
                                            {"item_id": 2, "coordinates": [2, 0, 2, 0]}]})"),
                           ModelRoomRow(3, "unknown piece",
                                        R"({"wallType": 7, "itemInfo": [
                                            {"item_id": 77, "coordinates": [2, 0, 2, 0]}]})")}));

    M_DataManager* data = env.MakeManager();
    // The whole list is compared, so the order counts too: items, achievements, best scores, model
    // rooms, and within a sheet the order of its rows.
    const std::vector<std::string> expected = {
        "ItemData.json: dataArray[2]: missing required \"id\"",
        "AchievementSheet.json: dataArray[0] (kind 12): \"kind\" 12 is not an AchievementKind",
        "BestScoreAchievementSheet.json: the data sheet is missing or is not JSON",
        "ModelRoomSheet.json: model room 1: piece 1 (item 2): overlaps piece 0 (item 1)",
        "ModelRoomSheet.json: model room 3: piece 0 (item 77): not in the item table",
    };
    EXPECT_EQ(data->sheetErrors(), expected);
    for (const auto& line : expected)
        EXPECT_TRUE(Logged(engine::LogLevel::Error, line)) << line;
    // What could be used is there.
    EXPECT_EQ(Keys(data->itemStaticInfo), (std::vector<int>{1, 2}));
    EXPECT_TRUE(data->achievementList.empty());
    EXPECT_EQ(data->modelRoomList.size(), 2u);
}

TEST_F(M_DataManagerTest, ModelRoomOneMustExistAndBrokenJsonIsNamed) {
    env.Write(M_DataManager::modelRoomSheetName, Json::array({ModelRoomRow(2)}));
    // The array is cut off, so the text does not parse. The message is the same one a removed file
    // gets.
    env.WriteText(M_DataManager::achievementSheetName, "{\"dataArray\": [");
    M_DataManager* data = env.MakeManager();
    // The achievement sheet comes first although it was written second: the list follows the
    // manager's order and not the order of the writes.
    const std::vector<std::string> expected = {
        "AchievementSheet.json: the data sheet is missing or is not JSON",
        "ModelRoomSheet.json: model room 1 (the one the editor opens with) is missing",
    };
    EXPECT_EQ(data->sheetErrors(), expected);
}

// Covers the manager's life cycle: the hook runs once for the real instance, a second component
// withdraws, and a manager created later works without the hook.
TEST_F(M_DataManagerTest, StartsOnceAndMakesTheAttributionDataThroughItsHook) {
    int made = 0;
    const auto owner = std::make_shared<int>(0);
    // Only the address matters. The pointer is compared and not dereferenced, so no real
    // SingularEventData is needed.
    auto* marker = reinterpret_cast<SingularEventData*>(owner.get());
    // The hook is static and captures locals by reference, so it must be installed before the
    // manager is created and removed again before this test returns.
    M_DataManager::SetSingularEventDataFactory([&] {
        ++made;
        // The aliasing constructor shares ownership of the int while pointing at the marker, so
        // releasing the pointer frees the int correctly.
        return std::shared_ptr<SingularEventData>(owner, marker);
    });
    M_DataManager* data = env.MakeManager();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(data->singularEventData.get(), marker);
    EXPECT_EQ(M_DataManager::Instance(), data);

    // A scene's own copy removes itself before building anything.
    engine::GameObject* copy = engine::GameObject::Create("Copy");
    copy->AddComponent<M_DataManager>();
    // The component is already gone when AddComponent returns, without a frame step in between.
    // The game object that carried it remains.
    EXPECT_EQ(copy->GetComponent<M_DataManager>(), nullptr);
    EXPECT_EQ(made, 1);
    M_DataManager::SetSingularEventDataFactory(nullptr);

    // The first manager has to be gone before another is made. Otherwise the new one would count
    // as a copy and remove itself.
    engine::Destroy(data->gameObject());
    env.driver.Step(1.0 / 60);
    EXPECT_FALSE(env.MakeManager()->singularEventData) << "no hook installed";
}

// Stands in for the player's record with the three answers that the progress correction asks for.
// The defaults describe a new player.
struct FakeRecord : ITutorialProgressRecord {
    bool completed = false;
    bool owns = false;
    int topScore = 0;
    bool IsCompletedTutorial() const override { return completed; }
    bool IsOwningAnyItem() const override { return owns; }
    int GetTopScore() const override { return topScore; }
};

// Each case sets a stored number and a record, reads the progress, and checks both the answer and
// what is left in the store.
TEST_F(M_DataManagerTest, TutorialProgressIsCorrectedFromThePlayerRecordAndStored) {
    using TP = TutorialProgress;
    struct Case {
        const char* name;
        // No value means that the key is absent, which differs from a stored 0. In storedAfter it
        // means that reading must not create the key.
        std::optional<int> stored;
        std::optional<FakeRecord> record;
        TP expected;
        std::optional<int> storedAfter;
    };
    const auto rec = [](bool completed, bool owns, int score) {
        FakeRecord r;
        r.completed = completed;
        r.owns = owns;
        r.topScore = score;
        return std::optional<FakeRecord>(r);
    };
    // The stored numbers are 0 for MainGamePlay, 1 for CreateRoom and 2 for Complete. The
    // completed flag or an owned item leads to Complete, and a score above 0 moves MainGamePlay on
    // to CreateRoom. Progress does not go back: a stored 2 stays 2 for an empty record. The store
    // is written only on a correction, so the unknown 7 stays in place while it reads as
    // MainGamePlay, whereas -3 with a score of 10 becomes 1.
    const Case cases[] = {
        {"nothing stored, no record", std::nullopt, std::nullopt, TP::MainGamePlay, std::nullopt},
        {"nothing stored, new player", std::nullopt, rec(false, false, 0), TP::MainGamePlay,
         std::nullopt},
        {"a best score moves on to CreateRoom", std::nullopt, rec(false, false, 1), TP::CreateRoom,
         1},
        {"an owned item completes it", 0, rec(false, true, 0), TP::Complete, 2},
        {"an owned item completes CreateRoom", 1, rec(false, true, 500), TP::Complete, 2},
        {"CreateRoom stays without items", 1, rec(false, false, 500), TP::CreateRoom, 1},
        {"Complete stays", 2, rec(false, false, 0), TP::Complete, 2},
        {"the record's flag completes it", 0, rec(true, false, 0), TP::Complete, 2},
        {"an unknown stored number reads MainGamePlay", 7, rec(false, false, 0), TP::MainGamePlay,
         7},
        {"an unknown stored number is corrected too", -3, rec(false, false, 10), TP::CreateRoom, 1},
    };
    M_DataManager* data = env.MakeManager();
    for (const auto& c : cases) {
        // One manager and one store serve all the cases, so the previous number has to go first.
        engine::ProtectedPreferences::DeleteKey("tutorialProgress");
        if (c.stored)
            engine::ProtectedPreferences::SetInt("tutorialProgress", *c.stored);
        data->dbUser = c.record ? std::make_shared<FakeRecord>(*c.record) : nullptr;
        EXPECT_EQ(data->GetTutorialProgress(), c.expected) << c.name;
        if (c.storedAfter) {
            // The fallback -99 is not an expected value in the table, so a missing key fails the
            // check.
            EXPECT_EQ(engine::ProtectedPreferences::GetInt("tutorialProgress", -99), *c.storedAfter)
                << c.name;
        } else {
            EXPECT_FALSE(engine::ProtectedPreferences::HasKey("tutorialProgress")) << c.name;
        }
        // The second read starts from the corrected number and must give the same answer.
        EXPECT_EQ(data->GetTutorialProgress(), c.expected) << c.name << " (read again)";
    }
    data->SetTutorialProgress(TP::CreateRoom);
    EXPECT_EQ(engine::ProtectedPreferences::GetInt("tutorialProgress", -1), 1);
    EXPECT_FALSE(engine::Preferences::HasKey("tutorialProgress")) << "not in the plain store";
}

TEST_F(M_DataManagerTest, ColourBlindModeIsAProtectedSetting) {
    M_DataManager* data = env.MakeManager();
    // With nothing stored the mode is off.
    EXPECT_FALSE(data->IsOnColorBlindMode());
    data->SetIsOnColorBlindMode(true);
    EXPECT_TRUE(data->IsOnColorBlindMode());
    EXPECT_TRUE(engine::ProtectedPreferences::GetBool("isOnColorBlindMode", false));
    data->SetIsOnColorBlindMode(false);
    EXPECT_FALSE(data->IsOnColorBlindMode());
}

// Compares the app's version with the "aosVer" of a server answer, and checks the log line that
// goes with each result.
TEST_F(M_DataManagerTest, AppVersionTest) {
    struct Case {
        const char* app;
        const char* root;
        bool update;
        const char* log; // a line the test writes, "" for none
    };
    // The parts are compared as numbers from left to right, so 1.10 is newer than 1.9 because 10
    // is greater than 9. A part that is absent counts as 0: 1.2 is older than 1.2.1 but equal to
    // 1.2.0. Equal versions need no update.
    const Case cases[] = {
        {"1.2", R"({"aosVer": "1.2.1"})", true, ""},
        {"1.0.0", R"({"aosVer": "1.0.1"})", true, ""},
        {"0.9", R"({"aosVer": "1"})", true, ""},
        {"1.2.3", R"({"aosVer": "1.3.0"})", true, ""},
        {"1.10", R"({"aosVer": "1.9"})", false,
         "Completed setting - app ver\nnow ver = 1.10, update ver = 1.9"},
        {"1.2", R"({"aosVer": "1.2"})", false,
         "Completed setting - app ver\nnow ver = 1.2, update ver = 1.2"},
        {"1.2.0", R"({"aosVer": "1.2"})", false, "update ver = 1.2"},
        {"2.0", R"({"aosVer": "1.9.9", "other": 1})", false, "update ver = 1.9.9"},
        // Malformed: never an update, always a line saying why.
        {"1.0", R"({})", false, "no \"aosVer\""},
        {"1.0", R"(null)", false, "no \"aosVer\""},
        {"1.0", R"({"aosVer": 2})", false, "no \"aosVer\""},
        {"1.0", R"({"aosVer": "1.x"})", false, "not a whole number"},
        {"1.0", R"({"aosVer": ""})", false, "not a whole number"},
        {"1.0", R"({"aosVer": "1..2"})", false, "not a whole number"},
        {"1.0", R"({"aosVer": " 2.0"})", false, "not a whole number"},
        {"1.0", R"({"aosVer": "-2"})", false, "not a whole number"},
        {"1.0", R"({"aosVer": "99999999999999999999.0"})", false, "not a whole number"},
        {"1.0-beta", R"({"aosVer": "2.0"})", false, "not a whole number"},
    };
    for (const auto& c : cases) {
        // Without this, a line from an earlier case could satisfy or spoil the checks below.
        Debug::ClearCaptured();
        EXPECT_EQ(M_DataManager::CheckApplicationVer(nlohmann::json::parse(c.root), c.app),
                  c.update)
            << c.app << " vs " << c.root;
        if (*c.log) {
            EXPECT_TRUE(Debug::CaptureContains(c.log)) << c.app << " vs " << c.root;
        } else {
            // A required update is reported by the return value alone, so nothing at all may be
            // logged.
            EXPECT_TRUE(Debug::Captured().empty()) << c.app << " vs " << c.root;
        }
    }
    // The member form compares the build's own version.
    M_DataManager* data = env.MakeManager();
    // The two extremes keep the test independent of the version number the build happens to have:
    // 99999 is far above it, and no version is below 0.
    EXPECT_TRUE(data->CheckApplicationVer(nlohmann::json{{"aosVer", "99999"}}));
    EXPECT_FALSE(data->CheckApplicationVer(nlohmann::json{{"aosVer", "0"}}));
}

// The index counts finished steps, so with three aims the indices 0 to 2 are open steps and 3 or
// more means complete.
TEST(C_AchievementData, StepsAndCompletion) {
    C_AchievementData data;
    data.aimValue = {10, 50, 100};
    data.rewardAmount = {1, 2, 3};
    struct Case {
        int index;
        bool complete;
        int aim, reward;
    };
    // Outside the steps both the aim and the reward read -1. Index -1 shows that this alone does
    // not mean complete.
    const Case cases[] = {{0, false, 10, 1},
                          {2, false, 100, 3},
                          {3, true, -1, -1},
                          {7, true, -1, -1},
                          {-1, false, -1, -1}};
    for (const auto& c : cases) {
        data.SetNowProcess(c.index, 42);
        EXPECT_EQ(data.IsComplete(), c.complete) << c.index;
        EXPECT_EQ(data.NowAimProcessValue().Value(), c.aim) << c.index;
        EXPECT_EQ(data.NowRewardAmount().Value(), c.reward) << c.index;
        EXPECT_EQ(data.NowProcessIndex().Value(), c.index);
        EXPECT_EQ(data.NowProcessValue().Value(), 42);
    }
    // A reward array longer than the steps does not add steps.
    data.rewardAmount = {1, 2, 3, 4};
    // Index 3 now has an entry in rewardAmount, yet the reward is still -1, because the number of
    // steps comes from aimValue.
    data.SetNowProcess(3, 0);
    EXPECT_TRUE(data.IsComplete());
    EXPECT_EQ(data.NowRewardAmount().Value(), -1);
}

TEST(C_ItemStaticInfo, NameAndFirstLoad) {
    C_ItemStaticInfo item;
    EXPECT_EQ(item.id, 1);
    EXPECT_EQ(item.size, engine::Vector3(2, 3, 2));
    EXPECT_EQ(item.layer, ItemLayer::GroundFurniture);
    item.id = 105;
    // The brackets show that the name passed through the translator, and that the id had been
    // joined to the key before the lookup.
    Translate::SetTranslator([](std::string_view key) { return "[" + std::string(key) + "]"; });
    EXPECT_EQ(item.ItemName(), "[아이템105]");
    // The translator is shared by the whole process, so it is reset for the tests that follow.
    Translate::SetTranslator(nullptr);
    // Asking changes the state: the first call answers true and later calls on the same object
    // answer false.
    EXPECT_TRUE(item.IsFirstLoad());
    EXPECT_FALSE(item.IsFirstLoad());
    EXPECT_FALSE(item.IsFirstLoad());
}

} // namespace
