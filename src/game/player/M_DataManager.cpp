/*
 * Loads the data sheets at wake-up, builds lookup tables from them, and answers for the player's
 * tutorial stage, the colour-blind setting and the app version check. Awake depends on its order:
 * the sheets fill plain lists, the Build steps turn those into keyed tables, and the model rooms
 * are then tested against the finished item table. Problems from these steps gather in one report.
 * The tutorial stage and the colour-blind setting are kept in ProtectedPreferences, but the user's
 * record can move the tutorial stage forward.
 */
#include "game/player/M_DataManager.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/services/Application.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/core/Guard.h"
#include "game/core/RunState.h"
#include "game/player/C_DBUser.h"
#include "game/tower/records/RoomGridRules.h"

namespace {

// Set by the composition root before the managers wake; kept by the run's Driver.
struct FactorySlot {
    M_DataManager::SingularEventDataFactory factory;
};

// Keeps empty parts: "1..2" gives "1", "" and "2", and an empty text gives one empty part. The
// version check relies on this, since an empty part is no number and so stops the comparison.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.emplace_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "." : "") + parts[i];
    return out;
}

// A version part as a whole number: digits only, within range.
std::optional<long long> Part(const std::string& text) {
    // from_chars would accept a leading minus, so the digits are checked first. The empty text
    // needs its own test because all_of is true for an empty range.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text of digits can still be too large for a long long, and from_chars then reports an
    // error.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

void M_DataManager::SetSingularEventDataFactory(SingularEventDataFactory factory) {
    FactorySlot* slot = RunState<FactorySlot>();
    ERR_RETURN_IF(!slot, "no engine Driver to hold the event data factory");
    slot->factory = std::move(factory);
}

// Null both when no user is held and when the held object is not a C_DBUser.
C_DBUser* M_DataManager::DBUser() const {
    return dynamic_cast<C_DBUser*>(dbUser.get());
}

C_DBUser* M_DataManager::CurrentUser() {
    const M_DataManager* data = Instance();
    return data ? data->DBUser() : nullptr;
}

// Null when the manager, the user or its asset data is missing, so callers have one pointer to
// test. The user keeps ownership.
C_AssetData* M_DataManager::CurrentAssets() {
    C_DBUser* user = CurrentUser();
    return user ? user->assetData.get() : nullptr;
}

void M_DataManager::Awake() {
    if (!AwakeSingleton())
        return;
    dbUser = std::make_shared<C_DBUser>();
    C_DBUser::InstallRecordReaders();
    GetWallPrefab();
    PrepareSheets();
    BuildItemTables();
    BuildAchievementTables();
    BuildModelRoomTable();
    // Has to run before the report is logged below, since it adds errors to it.
    CheckModelRooms();
    for (const auto& line : sheetReport_.warnings)
        Debug::LogWarning(line);
    for (const auto& line : sheetReport_.errors)
        Debug::LogError(line);
    if (const FactorySlot* slot = FindRunState<FactorySlot>(); slot && slot->factory)
        singularEventData = slot->factory();
}

void M_DataManager::PrepareSheets() {
    // A sheet that cannot be loaded is reported and its list is not filled; the others still load.
    auto load = [this](const char* name) -> std::optional<nlohmann::ordered_json> {
        auto sheet = engine::Resources::LoadJson(name);
        if (!sheet)
            sheetReport_.errors.push_back(std::string(name) +
                                          ".json: the data sheet is missing or is not JSON");
        return sheet;
    };
    auto file = [](const char* name) { return std::string(name) + ".json"; };
    if (auto sheet = load(itemSheetName))
        itemData = DataSheetLoader::GetSheetData(*sheet, file(itemSheetName), sheetReport_);
    if (auto sheet = load(achievementSheetName))
        achievementData =
            DataSheetLoader::GetAchievementData(*sheet, file(achievementSheetName), sheetReport_);
    if (auto sheet = load(bestScoreAchievementSheetName))
        achievementBestScoreData = DataSheetLoader::GetBestScoreAchievementData(
            *sheet, file(bestScoreAchievementSheetName), sheetReport_);
    if (auto sheet = load(modelRoomSheetName))
        modelRoomData =
            DataSheetLoader::GetModelRoomData(*sheet, file(modelRoomSheetName), sheetReport_);
}

void M_DataManager::BuildItemTables() {
    // The list can still hold repeated ids, and the loader's warning promises that the first row
    // wins, so this step must not replace an entry.
    for (const auto& item : itemData)
        itemStaticInfo.TryAdd(item.id, item);
    // Walks the table and not the list, so a repeated id comes up once; gemFurnitureList has no
    // duplicate test of its own.
    for (const auto& [id, item] : itemStaticInfo) {
        auto& brand = brandItemStaticInfo[item.brandType];
        if (std::find(brand.begin(), brand.end(), id) == brand.end())
            brand.push_back(id);
        if (item.buyType == BuyType::Gem)
            gemFurnitureList.push_back(id);
    }
}

void M_DataManager::BuildAchievementTables() {
    for (const auto& achievement : achievementData)
        achievementList.TryAdd(achievement.kind, achievement);
    for (const auto& step : achievementBestScoreData)
        achievementBestScoreList.emplace(step.targetScore, step);
}

void M_DataManager::BuildModelRoomTable() {
    for (const auto& room : modelRoomData)
        modelRoomList.TryAdd(room.id, room);
}

// A model room is bought and shown as it is stored, so its pieces must be furniture
// of the item table that stands where the room editor could have put it.
void M_DataManager::CheckModelRooms() {
    const auto lookup = [this](int id) { return itemStaticInfo.Find(id); };
    for (const auto& [id, modelRoom] : modelRoomList) {
        const auto room = modelRoom.ToRoomData({0, 0});
        // A problem is only reported; the room stays in the table.
        for (const auto& problem : RoomGridRules::FindPlacementProblems(*room, lookup))
            sheetReport_.errors.push_back(std::string(modelRoomSheetName) + ".json: model room " +
                                          std::to_string(id) + ": " + problem);
    }
    // Asked only when some room was loaded, so a sheet that failed to load does not bring a second
    // error about room 1.
    if (!modelRoomList.empty() && !modelRoomList.Contains(1))
        sheetReport_.errors.push_back(
            std::string(modelRoomSheetName) +
            ".json: model room 1 (the one the editor opens with) is missing");
}

void M_DataManager::GetWallPrefab() {
    wallPrefabs.clear();
    // Starts at 1, so wall type 0 gets no entry. A type whose prefab is not found is left out too,
    // and a lookup in this map has to expect that.
    for (int i = 1; i < kWallTypeCount; ++i) {
        const auto type = static_cast<WallType>(i);
        if (const auto* prefab =
                engine::Resources::Load(std::string("FurniturePrefabs/") + WallTypeName(type)))
            wallPrefabs.emplace(type, *prefab);
    }
}

// More than a read: when the user's record shows the player further along than the stored stage,
// the stored stage is overwritten before it is returned.
TutorialProgress M_DataManager::GetTutorialProgress() {
    using engine::ProtectedPreferences;
    auto progress = TutorialProgress::MainGamePlay;
    if (ProtectedPreferences::HasKey(tutorialProgressKey)) {
        const int stored = ProtectedPreferences::GetInt(tutorialProgressKey, 0);
        // A stored number outside the enum is ignored and the stage stays MainGamePlay.
        if (stored >= 0 && stored <= static_cast<int>(TutorialProgress::Complete))
            progress = static_cast<TutorialProgress>(stored);
    }
    const ITutorialProgressRecord* record = dbUser.get();
    if (record && record->IsCompletedTutorial()) {
        SetTutorialProgress(TutorialProgress::Complete);
        return TutorialProgress::Complete;
    }
    // Tested before the score, so a player who owns an item and also has a top score goes straight
    // to Complete and not to CreateRoom.
    if (progress != TutorialProgress::Complete && record && record->IsOwningAnyItem()) {
        SetTutorialProgress(TutorialProgress::Complete);
        return TutorialProgress::Complete;
    }
    // Applies only to the first stage, so a later stored one is not set back to CreateRoom.
    if (progress == TutorialProgress::MainGamePlay && record && record->GetTopScore() > 0) {
        SetTutorialProgress(TutorialProgress::CreateRoom);
        return TutorialProgress::CreateRoom;
    }
    return progress;
}

void M_DataManager::SetTutorialProgress(TutorialProgress progress) {
    engine::ProtectedPreferences::SetInt(tutorialProgressKey, static_cast<int>(progress));
}

bool M_DataManager::IsOnColorBlindMode() const {
    return engine::ProtectedPreferences::GetBool(colorBlindModeKey, false);
}

void M_DataManager::SetIsOnColorBlindMode(bool isOn) {
    engine::ProtectedPreferences::SetBool(colorBlindModeKey, isOn);
}

bool M_DataManager::CheckApplicationVer(const nlohmann::json& parsingData) const {
    return CheckApplicationVer(parsingData, engine::Application::version());
}

// True means that the app is older than "aosVer". Settings that cannot be compared give a warning
// and false, so they do not ask for an update.
bool M_DataManager::CheckApplicationVer(const nlohmann::json& parsingData,
                                        std::string_view appVersion) {
    const auto aos = parsingData.is_object() ? parsingData.find("aosVer") : parsingData.end();
    if (!parsingData.is_object() || aos == parsingData.end() || !aos->is_string()) {
        Debug::LogWarning("App version check skipped: no \"aosVer\" text in the app settings; "
                          "now ver = " +
                          std::string(appVersion));
        return false;
    }
    const std::string updateText = aos->get<std::string>();
    const auto now = Split(appVersion);
    const auto update = Split(updateText);
    std::vector<long long> nowParts, updateParts;
    // A part that is no number is left out, which the size test below notices: "1.2b.3" gives 2
    // numbers for 3 parts.
    for (const auto& p : now) {
        if (auto v = Part(p))
            nowParts.push_back(*v);
    }
    for (const auto& p : update) {
        if (auto v = Part(p))
            updateParts.push_back(*v);
    }
    if (nowParts.size() != now.size() || updateParts.size() != update.size()) {
        Debug::LogWarning("App version check skipped: a version part is not a whole number; "
                          "now ver = " +
                          std::string(appVersion) + ", update ver = " + updateText);
        return false;
    }
    const std::size_t count = std::max(nowParts.size(), updateParts.size());
    // The first differing part decides, and a missing one counts as 0. 1.2 equals 1.2.0 but is
    // older than 1.2.1; 1.9 is older than 1.10, because parts compare as numbers. With 2.0 against
    // 1.5 the loop ends at the first part, before 0 meets 5.
    for (std::size_t i = 0; i < count; ++i) {
        const long long mine = i < nowParts.size() ? nowParts[i] : 0;
        const long long wanted = i < updateParts.size() ? updateParts[i] : 0;
        if (mine < wanted)
            return true;
        if (mine > wanted)
            break;
    }
    Debug::Log("Completed setting - app ver\nnow ver = " + std::string(appVersion) +
               ", update ver = " + Join(update));
    return false;
}
