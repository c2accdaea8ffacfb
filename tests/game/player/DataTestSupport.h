/*
 * Builds small but complete data sheets and the environment in which the data manager reads them.
 * The row helpers return single JSON records with workable defaults, Sheet wraps an array of them
 * in the outer object, and DataEnv writes the result as a JSON file in its temporary folder.
 * Creating a manager comes last, because a test looks at the loaded tables straight after
 * MakeManager.
 */
#pragma once
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/player/M_DataManager.h"
#include "support/TempDir.h"

namespace datatest {

using Json = nlohmann::ordered_json;

// The rows end up under "dataArray", the name that the manager's row messages use, so index 2 here
// is "dataArray[2]" there.
inline Json Sheet(const std::string& name, Json rows) {
    return Json{{"SheetName", name}, {"WorksheetName", name}, {"dataArray", std::move(rows)}};
}

inline Json ItemRow(int id, int brand = 0, const char* asset = "c", int price = 100) {
    return Json{{"id", id},           {"name", "Piece"},
                {"sizex", 1},         {"sizey", 1},
                {"sizez", 1},         {"layer", "f"},
                {"price", price},     {"brand", brand},
                {"asset", asset},     {"max", 1},
                {"skill", "AddMove"}, {"skilleffect", 1},
                {"model", "chair"},   {"colors", Json::array({"#B5834F", "#8A5A33"})}};
}

inline Json AchievementRow(int kind, Json aims = Json::array({1}),
                           Json rewards = Json::array({10})) {
    return Json{{"kind", kind},
                {"type", "d"},
                {"rewardtype", "c"},
                {"aimvalue", aims},
                {"rewardamount", rewards},
                {"title", "제목"},
                {"description", "&x/&y"}};
}

inline Json BestScoreRow(int target, const char* type = "c", int amount = 100, int itemId = -1) {
    return Json{{"targetscore", target},
                {"rewardtype", type},
                {"rewardamount", amount},
                {"rewarditemid", itemId}};
}

inline Json ModelRoomRow(int id, const std::string& title = "Room",
                         const std::string& data = R"({"wallType": 7, "itemInfo": []})") {
    return Json{{"id", id}, {"title", title}, {"data", data}};
}

// A driver whose preferences and data sheets live in a temporary folder, with the
// log captured. Every sheet starts with one valid row; tests replace what they need
// before MakeManager().
struct DataEnv {
    // Declared before the driver, so it is destroyed after it and the folder outlives the engine
    // objects.
    testsupport::TempDir dir;
    engine::Driver driver;

    DataEnv() {
        // Both folders are redirected before the first sheet is written, so stored preferences and
        // sheets stay inside this test's folder.
        engine::Services::UsePersistentDataFolder(dir.path() / "persistent");
        engine::Services::resources().SetDataFolder(dir.path());
        // Lines captured earlier in the process would otherwise satisfy a later log check.
        Debug::ClearCaptured();
        Write(M_DataManager::itemSheetName, Json::array({ItemRow(1)}));
        Write(M_DataManager::achievementSheetName, Json::array({AchievementRow(5)}));
        Write(M_DataManager::bestScoreAchievementSheetName, Json::array({BestScoreRow(100)}));
        Write(M_DataManager::modelRoomSheetName, Json::array({ModelRoomRow(1)}));
    }

    void Write(const std::string& name, Json rows) {
        WriteText(name, Sheet(name, std::move(rows)).dump(2));
    }
    void WriteText(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // a manager opens the file.
        std::ofstream(dir.path() / (name + ".json")) << text;
    }
    void Remove(const std::string& name) { std::filesystem::remove(dir.path() / (name + ".json")); }

    M_DataManager* MakeManager(const char* name = "DataManager") {
        return engine::GameObject::Create(name)->AddComponent<M_DataManager>();
    }
};

} // namespace datatest
