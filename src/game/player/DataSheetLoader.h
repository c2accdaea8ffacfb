#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/data/C_AchievementData.h"
#include "game/core/data/C_AchievementDataBestScore.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/tower/records/C_ModelRoomData.h"

// What loading the data sheets found. Errors are rows the game cannot use (they are
// left out); warnings are rows that load with a default. Each line names the file and
// the row: `ItemData.json: dataArray[3] (id 105): ...`.
struct SheetReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Turns the rows of the four data sheets into records, one per valid row in row order.
// A sheet is {"SheetName", "WorksheetName", "dataArray": [row, ...]}; `file` names it
// in the report.
class DataSheetLoader {
public:
    DataSheetLoader() = delete;

    // Item rows: id, name, sizex, sizey, sizez, layer ("f" floor, "w" wall), price,
    // brand (0 to 7), asset ("c" coins, "g" gems), max, skill (a SkillType name),
    // skilleffect, model (an ItemModel name), colors (two "#RRGGBB" texts: main, accent).
    // The template and thumbnail are looked up by id in the resources.
    static std::vector<C_ItemStaticInfo> GetSheetData(const nlohmann::ordered_json& sheet,
                                                      std::string_view file, SheetReport& report);
    // Achievement rows: kind, type ("d" daily, "g" general), rewardtype ("c", "g"),
    // aimvalue and rewardamount (one entry per step), title, description.
    static std::vector<C_AchievementData> GetAchievementData(const nlohmann::ordered_json& sheet,
                                                             std::string_view file,
                                                             SheetReport& report);
    // Best-score rows: targetscore (not below the previous row's), rewardtype ("c", "g",
    // "i"), rewardamount, rewarditemid (an ItemType number for an "i" row).
    static std::vector<C_AchievementDataBestScore>
    GetBestScoreAchievementData(const nlohmann::ordered_json& sheet, std::string_view file,
                                SheetReport& report);
    // Model-room rows: id, title, data (a room object as JSON text).
    static std::vector<C_ModelRoomData> GetModelRoomData(const nlohmann::ordered_json& sheet,
                                                         std::string_view file,
                                                         SheetReport& report);
};
