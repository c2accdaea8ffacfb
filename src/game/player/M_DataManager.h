#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/core/data/C_AchievementData.h"
#include "game/core/data/C_AchievementDataBestScore.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/data/ITutorialProgressRecord.h"
#include "game/core/data/OrderedTable.h"
#include "game/core/data/TutorialProgress.h"
#include "game/core/data/WallType.h"
#include "game/player/DataSheetLoader.h"
#include "game/tower/records/C_ModelRoomData.h"

// Made by the attribution layer; the data manager only holds it.
class SingularEventData;
class C_AssetData;
class C_DBUser;

// The run-long data manager: the game's static tables (furniture, achievements,
// best-score steps, model rooms) built from the data sheets when it is created, the
// wall templates, the player record, two local settings kept in the protected
// preferences, and the app-version test of the login.
//
// The sheets are read from the data folder ("ItemData", "AchievementSheet",
// "BestScoreAchievementSheet", "ModelRoomSheet"). Rows that cannot be read are left
// out; they, missing sheets and model rooms whose furniture does not fit are listed in
// sheetErrors() (each line names the file and the row) and logged as errors. The
// composition root should refuse to start while the list is not empty.
class M_DataManager : public L_Singletone<M_DataManager> {
public:
    static constexpr const char* itemSheetName = "ItemData";
    static constexpr const char* achievementSheetName = "AchievementSheet";
    static constexpr const char* bestScoreAchievementSheetName = "BestScoreAchievementSheet";
    static constexpr const char* modelRoomSheetName = "ModelRoomSheet";
    static constexpr const char* tutorialProgressKey = "tutorialProgress";
    static constexpr const char* colorBlindModeKey = "isOnColorBlindMode";

    // The player record, made empty when the manager is created; the tutorial progress
    // reads it through ITutorialProgressRecord (an absent record reads like a new
    // player's). DBUser() is the record itself.
    std::shared_ptr<ITutorialProgressRecord> dbUser;
    // The player record, or null when dbUser holds none (or another kind of record).
    C_DBUser* DBUser() const;
    // The scene's player record and its currencies; null without a data manager or record.
    static C_DBUser* CurrentUser();
    static C_AssetData* CurrentAssets();
    // Attribution counters and events, made at start by the hook below.
    std::shared_ptr<SingularEventData> singularEventData;

    OrderedTable<int, C_ItemStaticInfo> itemStaticInfo;        // by item id, in sheet order
    std::vector<int> gemFurnitureList;                         // gem-bought items, in sheet order
    std::map<BrandType, std::vector<int>> brandItemStaticInfo; // ids per brand, in sheet order
    std::map<WallType, engine::PrefabFactory> wallPrefabs;
    OrderedTable<AchievementKind, C_AchievementData> achievementList; // with the player's progress
    std::map<int, C_AchievementDataBestScore> achievementBestScoreList; // by target, ascending
    OrderedTable<int, C_ModelRoomData> modelRoomList;

    // The prepared records, one per usable sheet row, in row order.
    std::vector<C_ItemStaticInfo> itemData;
    std::vector<C_AchievementData> achievementData;
    std::vector<C_ModelRoomData> modelRoomData;
    std::vector<C_AchievementDataBestScore> achievementBestScoreData;

    // The stored progress, corrected from the player record and stored again: Complete
    // once the tutorial is complete or any item is owned, CreateRoom once a MainGamePlay
    // player has a best score. A stored number outside the enum reads as MainGamePlay.
    TutorialProgress GetTutorialProgress();
    void SetTutorialProgress(TutorialProgress progress);

    bool IsOnColorBlindMode() const;
    void SetIsOnColorBlindMode(bool isOn);

    // Whether the app must be updated: its version is below "aosVer" of the Common
    // database root, compared part by part at "." (a missing part counts 0). A root
    // without a text "aosVer", or versions with a part that is not a whole number,
    // need no update (logged).
    bool CheckApplicationVer(const nlohmann::json& parsingData) const;
    static bool CheckApplicationVer(const nlohmann::json& parsingData, std::string_view appVersion);

    // Loads the template of every WallType but None from "FurniturePrefabs/<name>";
    // types without one have no entry.
    void GetWallPrefab();
    void LoadData() { GetWallPrefab(); }

    // Unusable sheet rows and missing sheets found at start; empty when all is well.
    const std::vector<std::string>& sheetErrors() const { return sheetReport_.errors; }
    const std::vector<std::string>& sheetWarnings() const { return sheetReport_.warnings; }

    // The attribution layer installs the maker of SingularEventData here; the data
    // manager calls it once at start (none installed: no attribution data).
    using SingularEventDataFactory = std::function<std::shared_ptr<SingularEventData>()>;
    static void SetSingularEventDataFactory(SingularEventDataFactory factory);

protected:
    void Awake() override;

private:
    void PrepareSheets();
    void BuildItemTables();
    void BuildAchievementTables();
    void BuildModelRoomTable();
    void CheckModelRooms();

    SheetReport sheetReport_;
};
