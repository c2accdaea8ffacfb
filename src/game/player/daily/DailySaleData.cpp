/*
 * Draws the daily sale, loads or renews its record, and turns a purchase into one saved batch. A
 * stored set drawn today is loaded as it is; an older or unreadable one leads to
 * UpdateDailySaleData, which stages a fresh set with its time and refresh flag. DailySale::Buy
 * stages the grant and the payment, then lets the record's UpdateDailySaleBuyFlag add the bought
 * flag and save. During an update the list and its flags change in memory once the write succeeds.
 * An offer's index must equal its place in the list, as it also forms the stored "ds<i>" key.
 */
#include "game/player/daily/DailySaleData.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"

namespace {

constexpr int kFreeCoinAmount = 100;
constexpr int kFreeGemAmount = 10;

const char* AssetName(AssetType type) {
    switch (type) {
    case AssetType::Coin:
        return "Coin";
    case AssetType::Gem:
        return "Gem";
    case AssetType::Heart:
        return "Heart";
    case AssetType::Key:
        return "Key";
    }
    // Reached when the number cast from a stored record names no currency; Buy then logs an empty
    // name.
    return "";
}

// The cast cuts the fraction off, so 75 becomes 37. A price of 1 becomes 0, which IsFree() reads
// as free.
int HalfPrice(int price) {
    return static_cast<int>(static_cast<float>(price) * 0.5f);
}

} // namespace

const char* DailySaleTypeName(DailySaleType type) {
    switch (type) {
    case DailySaleType::Coin:
        return "Coin";
    case DailySaleType::Gem:
        return "Gem";
    case DailySaleType::Furniture:
        return "Furniture";
    }
    return "";
}

// The index comes from the caller because the stored object does not hold it. The two enum casts
// check no range, so code that switches on these fields also needs an answer for other numbers.
DailySale::DailySale(int index, const nlohmann::json& json)
    : index(index), dailySaleType(static_cast<DailySaleType>(record_read::Whole(json, "type"))),
      amount(record_read::Whole(json, "amount")), price(record_read::Whole(json, "price")),
      useAsset(static_cast<AssetType>(record_read::Whole(json, "useAsset"))),
      itemId(record_read::Whole(json, "itemId")), isBought(record_read::Flag(json, "isBought")) {}

DailySale::DailySale(int index, int itemId, int amount, int price, AssetType useAsset)
    : index(index), dailySaleType(DailySaleType::Furniture), amount(amount), price(price),
      useAsset(useAsset), itemId(itemId) {}

DailySale::DailySale(int index, DailySaleType dailySaleType, int amount, int price)
    : index(index), dailySaleType(dailySaleType), amount(amount), price(price) {}

nlohmann::ordered_json DailySale::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["type"] = static_cast<int>(dailySaleType);
    out["amount"] = amount;
    out["price"] = price;
    out["useAsset"] = static_cast<int>(useAsset);
    out["itemId"] = itemId;
    out["isBought"] = isBought;
    return out;
}

// Gives the Korean word for free, or the bare number; the currency is not part of the text and has
// to be shown from useAsset.
std::string DailySale::GetPriceString() const {
    return IsFree() ? std::string("무료") : std::to_string(price);
}

std::string DailySale::GetSaleNameString() const {
    switch (dailySaleType) {
    case DailySaleType::Coin:
        return Translate::Text("코인");
    case DailySaleType::Gem:
        return Translate::Text("보석");
    case DailySaleType::Furniture:
        // The name is looked up at the time of the call, as the offer keeps just the item id.
        // Without a data manager, or with an id the item table lacks, the name is empty.
        if (const M_DataManager* data = M_DataManager::Instance()) {
            if (const C_ItemStaticInfo* item = data->itemStaticInfo.Find(itemId))
                return item->ItemName();
        }
        return {};
    }
    return {};
}

// The steps are staged unsaved and the last one saves, so they succeed or fail together. A
// furniture piece at 50 coins stages +1 of the item, -50 coins and the bought flag; the free offer
// stages +100 coins or +10 gems and the flag. This object's own isBought is not set here: the
// record marks its list entry after the write.
void DailySale::Buy(std::function<void()> callback, std::function<void()> failedCallback) {
    Debug::Log(std::string(DailySaleTypeName(dailySaleType)) + " " + AssetName(useAsset) + " " +
               std::to_string(amount) + " " + std::to_string(price));
    C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->assetData || !user->inventory || !user->dailySaleData) {
        Debug::LogWarning("No player record: the daily sale was not bought.");
        if (failedCallback)
            failedCallback();
        return;
    }
    if (dailySaleType == DailySaleType::Furniture)
        user->inventory->UpdateInventory(itemId, amount, nullptr, false);
    else
        user->assetData->UpdateAssetAmount(dailySaleType == DailySaleType::Gem ? AssetType::Gem
                                                                               : AssetType::Coin,
                                           amount, true, nullptr, false);
    // A free offer skips the payment, so no change of zero is staged for its currency.
    if (price > 0)
        user->assetData->UpdateAssetAmount(useAsset, -price, true, nullptr, false);
    // Both callbacks go to this last step, since its outcome is that of the whole batch. The index
    // is looked up in the record's current list, so it must still point to this offer.
    user->dailySaleData->UpdateDailySaleBuyFlag(index, std::move(callback), true,
                                                std::move(failedCallback));
}

DailySaleData::DailySaleData() : dailySaleList(GetRandomDailySaleList()) {}

nlohmann::ordered_json DailySaleData::ToJson(const DailySale& dailySale) {
    return dailySale.ToJson();
}

// The position in the vector becomes the key: the first offer is "ds0", the second "ds1".
// UpdateDailySaleBuyFlag builds the same key to write one offer alone.
nlohmann::ordered_json DailySaleData::ListToJson(const std::vector<DailySale>& list) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < list.size(); ++i)
        out["ds" + std::to_string(i)] = ToJson(list[i]);
    return out;
}

nlohmann::ordered_json DailySaleData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["updateTime"] = lastUpdateTime.lastUpdateTime;
    out["isRefresh"] = isForceUpdateToday;
    out["list"] = ListToJson(dailySaleList);
    return out;
}

// Builds the list in order, so that the index given to an offer is the place it lands on. Without
// a data manager both item lists stay empty and the result is just the free offer.
std::vector<DailySale> DailySaleData::GetRandomDailySaleList() {
    using engine::Random;
    std::vector<DailySale> list;
    const bool isCoin = Random::Range(0, 2) == 0;
    list.emplace_back(0, isCoin ? DailySaleType::Coin : DailySaleType::Gem,
                      isCoin ? kFreeCoinAmount : kFreeGemAmount, 0);

    const M_DataManager* data = M_DataManager::Instance();
    std::vector<int> candidates;
    std::vector<int> gemItems;
    if (data) {
        gemItems = data->gemFurnitureList;
        // Gem furniture is kept out of the ordinary candidates, so a piece cannot turn up in both
        // parts of the list.
        for (const auto& [id, item] : data->itemStaticInfo) {
            if (std::find(gemItems.begin(), gemItems.end(), id) == gemItems.end())
                candidates.push_back(id);
        }
    }
    const auto priceOf = [data](int id) {
        const C_ItemStaticInfo* item = data ? data->itemStaticInfo.Find(id) : nullptr;
        // An unknown item costs 0 and would therefore be offered free.
        return item ? item->price : 0;
    };

    const bool withGemItem = Random::Range(0, 100) < VarList::dailySaleExistGemFurnitureProb;
    // The free offer and the possible gem piece take their places out of the total. With
    // dailySaleAmount at 6, four ordinary pieces are drawn when a gem piece follows, otherwise
    // five.
    const int furnitureCount = VarList::dailySaleAmount - (withGemItem ? 2 : 1);
    for (int i = 1; i <= furnitureCount; ++i) {
        if (candidates.empty()) {
            Debug::LogWarning("Daily sale: the item table has no more furniture to offer.");
            break;
        }
        const int at = Random::Range(0, static_cast<int>(candidates.size()));
        // The clamp keeps the position inside the list even if the roll were to equal its size.
        const int id = candidates[static_cast<std::size_t>(
            std::clamp(at, 0, static_cast<int>(candidates.size()) - 1))];
        // A drawn id leaves the candidates, so no piece is offered twice in one set.
        candidates.erase(std::find(candidates.begin(), candidates.end(), id));
        list.emplace_back(i, id, 1, HalfPrice(priceOf(id)), AssetType::Coin);
    }
    if (withGemItem) {
        if (gemItems.empty()) {
            Debug::LogWarning("Daily sale: the item table has no gem furniture to offer.");
            return list;
        }
        const int roll = Random::Range(0, 100);
        const int at = Random::Range(0, static_cast<int>(gemItems.size()));
        const int id =
            gemItems[static_cast<std::size_t>(std::clamp(at, 0, int(gemItems.size()) - 1))];
        // Taken from the size rather than from dailySaleAmount, because the loop above may have
        // stopped early. With two candidates for four places the list holds three offers, and the
        // gem piece gets index 3.
        const int index = static_cast<int>(list.size());
        // Paid in coins, the piece costs its full gem price times the multiplier; paid in gems, it
        // costs half. At a price of 30 and a multiplier of 100 that is 3000 coins or 15 gems.
        if (roll < VarList::dailySaleUseCoinInGemFurnitureProb)
            list.emplace_back(index, id, 1,
                              priceOf(id) * VarList::dailySaleGemItemToGoldMultiplyValue,
                              AssetType::Coin);
        else
            list.emplace_back(index, id, 1, HalfPrice(priceOf(id)), AssetType::Gem);
    }
    return list;
}

void DailySaleData::SetDailySaleData(const nlohmann::json* parsingData) {
    using namespace record_read;
    if (!parsingData || !parsingData->is_object()) {
        Debug::LogWarning("Player record: no readable \"dailySale\"; renewed.");
        UpdateDailySaleData(false, nullptr, true);
        return;
    }
    const Json& data = *parsingData;
    const Json* list = Object(data, "list");
    const std::string time = Text(data, "updateTime");
    const bool refresh = Has(data, "isRefresh") && Flag(data, "isRefresh");
    if (!list) {
        // The stored flag is taken over before the renewal and stays in memory until the new set
        // is written, or for good if that write fails.
        lastUpdateTime.SetLastUpdateTime(time);
        isForceUpdateToday = refresh;
        UpdateDailySaleData(false, nullptr, true);
        return;
    }
    SetDailySaleData(time, *list, refresh);
}

void DailySaleData::SetDailySaleData(const std::string& dateTimeString,
                                     const nlohmann::json& saleList, bool isForceUpdate) {
    isForceUpdateToday = isForceUpdate;
    lastUpdateTime.SetLastUpdateTime(dateTimeString);
    // The stale stored list is not loaded. Until the renewal succeeds, dailySaleList keeps what it
    // held before, on a new record the set drawn by the constructor.
    if (record_clock::IsBeforeToday(lastUpdateTime.LastUpdateTime())) {
        UpdateDailySaleData(false, nullptr, true);
        return;
    }
    dailySaleList.clear();
    if (!saleList.is_object())
        return;
    int index = 0;
    // The index is counted from the order of the walk, not read from the key. A nlohmann::json
    // object is walked in sorted key order, so "ds0" to "ds9" come back in their places; "ds10"
    // would sort before "ds2".
    for (const auto& [key, member] : saleList.items())
        dailySaleList.emplace_back(index++, member);
}

void DailySaleData::UpdateDailySaleData(bool isForceUpdate, Callback callback, bool isSave,
                                        Callback failedCallback) {
    // The success callback holds this pointer, so the record outlives a pending write. The record
    // must already be owned by a shared_ptr, or shared_from_this throws; the constructor could not
    // call this method.
    auto self = shared_from_this();
    std::vector<DailySale> drawn = GetRandomDailySaleList();
    // Staged without saving, so that the new time travels with the new list. A time stored alone
    // would make the old set pass for today's.
    lastUpdateTime.UpdateLastUpdateTime(VarList::FBDBDailySaleUpdateTimePath(), nullptr, false);
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBDailySaleListPath()] = ListToJson(drawn);
    pairs[VarList::FBDBDailySaleIsRefeshPath()] = isForceUpdate;
    // The set drawn above is both written and kept for memory, so the two cannot differ. Memory is
    // changed before the caller's callback runs, which can therefore read the new offers.
    RecordWriter::Stage(
        pairs,
        [self, drawn = std::move(drawn), isForceUpdate, callback = std::move(callback)] {
            self->dailySaleList = drawn;
            self->isForceUpdateToday = isForceUpdate;
            if (callback)
                callback();
            Debug::Log("Complete update dailySaleData.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void DailySaleData::UpdateDailySaleBuyFlag(int index, Callback callback, bool isSave,
                                           Callback failedCallback) {
    // Neither callback runs for such an index.
    if (index < 0 || index >= static_cast<int>(dailySaleList.size()))
        return;
    auto self = shared_from_this();
    // A copy is marked, so the offer in memory stays unsold while the write is pending or if it
    // fails. The copy is written whole, for index 2 under the list path followed by "ds2".
    DailySale bought = dailySaleList[static_cast<std::size_t>(index)];
    bought.isBought = true;
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBDailySaleListPath() + "ds" + std::to_string(index)] = ToJson(bought);
    RecordWriter::Stage(
        pairs,
        [self, index, callback = std::move(callback)] {
            // The list may have been replaced by a shorter one while the write was pending, so the
            // index is checked again.
            if (index < static_cast<int>(self->dailySaleList.size()))
                self->dailySaleList[static_cast<std::size_t>(index)].isBought = true;
            if (callback)
                callback();
            Debug::Log("Complete update DailySaleBuyFlag");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}
