/*
 * Draws the day's achievement set, converts it to JSON and keeps memory in step with the stored
 * copy. Construction draws a set at once, so the object is usable before anything is loaded.
 * Loading then either takes over the stored list or hands over to the renewal, which draws again
 * and stages list, flag, time and progress resets together. The list and flag in memory follow
 * only from the success callback of that write.
 */
#include "game/player/C_DailyAchievementData.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"

C_DailyAchievementData::C_DailyAchievementData()
    : dailyAchievementList(GetDailyAchievementList()) {}

std::vector<AchievementKind> C_DailyAchievementData::GetDailyAchievementList() {
    using K = AchievementKind;
    static constexpr K colours[] = {K::RedBlockSameTimePop, K::BlueBlockSameTimePop,
                                    K::YellowBlockSameTimePop, K::GreemBlockSameTimePop,
                                    K::PurpleBlockSameTimePop};
    std::vector<K> list{colours[engine::Random::Range(0, 5)], K::BlockPop, K::ClearQuest,
                        K::PlayMainGame, K::EditRoom};
    // With a count of 4, one of the five candidates is dropped, and that can be the colour kind
    // itself.
    while (static_cast<int>(list.size()) > VarList::dailyAchievementCount) {
        const int at = engine::Random::Range(0, static_cast<int>(list.size()));
        // The clamp keeps the position on an existing element, since erasing at end() is
        // undefined.
        list.erase(list.begin() + std::clamp(at, 0, static_cast<int>(list.size()) - 1));
    }
    return list;
}

nlohmann::ordered_json
C_DailyAchievementData::GetDailyAchievementListToJson(const std::vector<AchievementKind>& target) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (AchievementKind kind : target) {
        const int number = static_cast<int>(kind);
        // The number is repeated inside the member because loading reads "achievementId" and
        // ignores the key.
        out["d" + std::to_string(number)] = nlohmann::ordered_json{{"achievementId", number}};
    }
    return out;
}

nlohmann::ordered_json C_DailyAchievementData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["list"] = GetDailyAchievementListToJson(dailyAchievementList);
    out["isRefresh"] = isRefreshToday;
    out["updateTime"] = dailyAchievementLastUpdateTime.lastUpdateTime;
    return out;
}

void C_DailyAchievementData::UpdateDailyAchievementData(bool isForceUpdate, Callback callback,
                                                        bool isSave, Callback failedCallback) {
    // Keeps this object alive until the write is answered; it must already be owned by a
    // shared_ptr here.
    auto self = shared_from_this();
    const std::vector<AchievementKind> drawn = GetDailyAchievementList();
    // Staged unsaved, so the resets join the same batch as the new list.
    for (AchievementKind kind : drawn)
        C_DBUser::UpdateAchievementOf(kind, 0, 0, nullptr, false);
    const std::string timePath = VarList::FBDBDailyAchievementUpdateTimePath();
    dailyAchievementLastUpdateTime.UpdateLastUpdateTime(timePath, nullptr, false);
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBDailyAchievementListPath()] = GetDailyAchievementListToJson(drawn);
    pairs[VarList::FBDBDailyAchievementIsRefeshPath()] = isForceUpdate;
    // The callback holds its own copy of the draw, so memory receives exactly the set that was
    // staged. List and flag change first, so the caller's callback and the alarm already see them.
    RecordWriter::Stage(
        pairs,
        [self, drawn, isForceUpdate, callback = std::move(callback)] {
            self->isRefreshToday = isForceUpdate;
            self->dailyAchievementList = drawn;
            if (callback)
                callback();
            C_DBUser::UpdatePossibleAchievementRewardAlarm();
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_DailyAchievementData::SetDailyAchievementData(const nlohmann::json* parsingData) {
    using namespace record_read;
    if (!parsingData)
        return;
    if (!parsingData->is_object()) {
        Debug::LogWarning("Player record: \"dailyAchievement\" is not an object; renewed.");
        UpdateDailyAchievementData(false, nullptr, true);
        return;
    }
    const Json& data = *parsingData;
    dailyAchievementLastUpdateTime.SetLastUpdateTime(Text(data, "updateTime"));
    isRefreshToday = Has(data, "isRefresh") && Flag(data, "isRefresh");
    const Json* list = Object(data, "list");
    // Until the renewal is confirmed, the list drawn at construction stays in memory.
    if (record_clock::IsBeforeToday(dailyAchievementLastUpdateTime.LastUpdateTime()) || !list) {
        UpdateDailyAchievementData(false, nullptr, true);
        return;
    }
    const M_DataManager* tables = M_DataManager::Instance();
    dailyAchievementList.clear();
    // Members come in key order, "d10" before "d2", so a loaded list need not match the drawing
    // order.
    for (const auto& [key, member] : list->items()) {
        if (!member.is_object())
            continue;
        const int number = Whole(member, "achievementId");
        // The number is checked before the cast, so no value outside the enum enters the list.
        if (!IsAchievementKind(number))
            continue;
        const auto kind = static_cast<AchievementKind>(number);
        if (!tables || !tables->achievementList.Contains(kind))
            continue;
        // Two members naming the same kind, say "d3" and "d7" both with 3, give one entry.
        if (std::find(dailyAchievementList.begin(), dailyAchievementList.end(), kind) ==
            dailyAchievementList.end())
            dailyAchievementList.push_back(kind);
    }
}
