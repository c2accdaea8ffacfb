/*
 * Keeps which daily package is on offer, when it was drawn and when it was last bought. Loading a
 * record goes through the two SetDailyProductData overloads, which renew the package when the
 * record is unreadable, its type is out of range or its update time lies before today. A renewal
 * is staged through RecordWriter and reaches dailyProductType only when the write succeeds, so
 * memory keeps the former package until then. Whether a purchase is possible depends on the last
 * purchase time alone.
 */
#include "game/player/daily/DailyProductData.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"

// Returns 0 for a type outside the six cases, which GetRandomDailyProductType takes as having no
// item and so no ownership limit.
int DailyProductItemId(DailyProductType type) {
    switch (type) {
    case DailyProductType::Package1:
        return VarList::dailyProductPackage1ItemId;
    case DailyProductType::Package2:
        return VarList::dailyProductPackage2ItemId;
    case DailyProductType::Package3:
        return VarList::dailyProductPackage3ItemId;
    case DailyProductType::Package4:
        return VarList::dailyProductPackage4ItemId;
    case DailyProductType::Package5:
        return VarList::dailyProductPackage5ItemId;
    case DailyProductType::Package6:
        return VarList::dailyProductPackage6ItemId;
    default:
        return 0;
    }
}

DailyProductData::DailyProductData(OwnedCount ownedCount) : ownedCount_(std::move(ownedCount)) {
    dailyProductType = GetRandomDailyProductType();
    // A last purchase seven days back lets a new record pass IsPossibleBuy at once.
    lastBuyTime.SetLastUpdateTime(record_clock::Now().AddDays(-7).ToString());
}

nlohmann::ordered_json DailyProductData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["type"] = static_cast<int>(dailyProductType);
    out["updateTime"] = lastUpdateTime.lastUpdateTime;
    out["lastBuy"] = lastBuyTime.lastUpdateTime;
    return out;
}

// Draws among the types other than the current one whose item the player can still hold: with
// maxHaveAmount 1 and one owned, the type is left out. A type stays in when its item is not in the
// table or there is no data manager, and without ownedCount_ the owned amount counts as 0.
DailyProductType DailyProductData::GetRandomDailyProductType() const {
    const M_DataManager* data = M_DataManager::Instance();
    std::vector<DailyProductType> candidates;
    for (int i = 0; i < kDailyProductTypeCount; ++i) {
        const auto type = static_cast<DailyProductType>(i);
        if (type == dailyProductType)
            continue;
        const int itemId = DailyProductItemId(type);
        if (itemId > 0 && data) {
            const C_ItemStaticInfo* item = data->itemStaticInfo.Find(itemId);
            const int owned = ownedCount_ ? ownedCount_(itemId) : 0;
            if (item && owned >= item->maxHaveAmount)
                continue;
        }
        candidates.push_back(type);
    }
    // Package1 is never offered.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), DailyProductType::Package1),
                     candidates.end());
    if (candidates.empty()) {
        Debug::LogWarning("Daily package: no other package to offer; today's stays.");
        return dailyProductType;
    }
    // The clamp keeps the index valid whatever the draw returns at its upper end: with 4
    // candidates, a 4 would become 3.
    const int at = engine::Random::Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(
        std::clamp(at, 0, static_cast<int>(candidates.size()) - 1))];
}

void DailyProductData::SetDailyProductData(const nlohmann::json* parsingData) {
    using namespace record_read;
    if (!parsingData || !parsingData->is_object()) {
        Debug::LogWarning("Player record: no readable \"dailyProduct\"; renewed.");
        UpdateDailyProductData(nullptr, true);
        return;
    }
    const Json& data = *parsingData;
    const std::string updateTime = Text(data, "updateTime");
    const std::string lastBuy = Text(data, "lastBuy");
    const int type = Whole(data, "type");
    if (type < 0 || type >= kDailyProductTypeCount) {
        Debug::LogWarning("Player record: \"dailyProduct\" holds an unknown type; renewed.");
        // Both times are taken over before the renewal, so a purchase made today still counts
        // after the package changes.
        lastUpdateTime.SetLastUpdateTime(updateTime);
        lastBuyTime.SetLastUpdateTime(lastBuy);
        UpdateDailyProductData(nullptr, true);
        return;
    }
    SetDailyProductData(updateTime, lastBuy, static_cast<DailyProductType>(type));
}

void DailyProductData::SetDailyProductData(const std::string& lastUpdateTimeString,
                                           const std::string& lastBuyTimeString,
                                           DailyProductType type) {
    lastUpdateTime.SetLastUpdateTime(lastUpdateTimeString);
    lastBuyTime.SetLastUpdateTime(lastBuyTimeString);
    if (record_clock::IsBeforeToday(lastUpdateTime.LastUpdateTime())) {
        UpdateDailyProductData(nullptr, true);
        return;
    }
    dailyProductType = type;
}

// The object must be owned by a shared_ptr, since shared_from_this throws otherwise; self then
// keeps it alive for the success callback. The update time and the type are handed over before the
// save, so one send can carry both.
void DailyProductData::UpdateDailyProductData(Callback callback, bool isSave,
                                              Callback failedCallback) {
    auto self = shared_from_this();
    const DailyProductType drawn = GetRandomDailyProductType();
    lastUpdateTime.UpdateLastUpdateTime(VarList::FBDBDailyProductUpdateTimePath(), nullptr, false);
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBDailyProductTypePath()] = static_cast<int>(drawn);
    RecordWriter::Stage(
        pairs,
        [self, drawn, callback = std::move(callback)] {
            self->dailyProductType = drawn;
            if (callback)
                callback();
            Debug::Log("Complete update dailyProductData.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void DailyProductData::UpdateDailyProductBuyData(Callback callback, bool isSave,
                                                 Callback failedCallback) {
    const std::string path = VarList::FBDBDailyProductLastBuyPath();
    lastBuyTime.UpdateLastUpdateTime(
        path,
        [callback = std::move(callback)] {
            if (callback)
                callback();
            Debug::Log("Complete update dailyProductBuyData.");
        },
        false);
    // The time update above is given no failure callback, so the companion carries failedCallback
    // and keeps this object alive until the batch ends.
    RecordWriter::StageCompanion(path, shared_from_this(), std::move(failedCallback));
    RecordWriter::Save();
    if (isSave)
        RecordWriter::Save();
}

// If the day starts at 00:00, a purchase at 23:59 yesterday allows another one today, while a
// purchase at exactly 00:00 today gives a difference of 0 and blocks it.
bool DailyProductData::IsPossibleBuy() const {
    return record_clock::IsBeforeToday(lastBuyTime.LastUpdateTime());
}
