/*
 * Holds the player's currencies and heart timers and routes their changes through RecordWriter. An
 * update stages a path and value together with a lambda that sets memory on confirmation, and
 * saves when isSave is true. That lets several updates be staged with isSave false and go out with
 * one last saving call. Amount and AmountPath tie an AssetType to its field and its storage path,
 * so a new type needs an entry in both.
 */
#include "game/player/C_AssetData.h"

#include <limits>

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordWriter.h"

namespace {

// The empty path for an unknown type is not written by UpdateAssetAmount, which returns before
// asking for it.
std::string AmountPath(AssetType type) {
    switch (type) {
    case AssetType::Coin:
        return VarList::FBDBHaveCoinPath();
    case AssetType::Gem:
        return VarList::FBDBHaveGemPath();
    case AssetType::Heart:
        return VarList::FBDBHaveHeartPath();
    case AssetType::Key:
        return VarList::FBDBHaveKeyPath();
    }
    return {};
}

// Limits an amount to 0 up to the int maximum. The input is 64-bit so the sum can be judged before
// it is narrowed: 2,000,000,000 + 500,000,000 becomes 2,147,483,647, and 3 - 5 becomes 0.
int Clamp(long long v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return v < 0 ? 0 : static_cast<int>(v);
}

} // namespace

C_AssetData::C_AssetData()
    : nowHeart(VarList::maxHeartCount()), freeHeartRemainCount(VarList::freeHeartCountToday) {}

// Compares and calls back, but spends nothing. With no current record the held amount counts as 0,
// so a price of 0 still passes and a price of 1 does not.
void C_AssetData::CheckAsset(AssetType assetType, int price, const Callback& possibleCallback,
                             const Callback& impossibleCallback) {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    const int held = assets ? assets->GetAssetAmount(assetType) : 0;
    if (possibleCallback && held >= price)
        possibleCallback();
    else if (held < price && impossibleCallback)
        impossibleCallback();
}

SecureInt* C_AssetData::Amount(AssetType assetType) {
    switch (assetType) {
    case AssetType::Coin:
        return &nowCoin;
    case AssetType::Gem:
        return &nowGem;
    case AssetType::Heart:
        return &nowHeart;
    case AssetType::Key:
        return &nowKey;
    }
    return nullptr;
}

int C_AssetData::GetAssetAmount(AssetType assetType) const {
    // The cast lets this const reader share Amount's switch; nothing is written through the
    // pointer.
    const SecureInt* amount = const_cast<C_AssetData*>(this)->Amount(assetType);
    return amount ? amount->Value() : 0;
}

void C_AssetData::SetAssetAmount(AssetType assetType, int amount) {
    if (SecureInt* held = Amount(assetType))
        held->SetValue(amount);
}

void C_AssetData::SetFreeHeartRemainCount(int count) {
    freeHeartRemainCount = count;
}

void C_AssetData::UpdateAssetAmount(AssetType assetType, SecureInt amount, bool isChangeAmount,
                                    Callback callback, bool isSave, Callback failedCallback) {
    // For a type outside the four, neither callback runs.
    if (!Amount(assetType))
        return;
    // The lambdas hold this object by shared_ptr, so it outlives pending writes even if
    // C_DBUser::InitUserData replaces assetData meanwhile.
    auto self = shared_from_this();
    const int change = amount.Value();
    // The first lambda reads the amount in memory. The second computes from base, not from the
    // field, because earlier changes may still await confirmation.
    RecordWriter::Change<int>(
        AmountPath(assetType), [self, assetType] { return self->GetAssetAmount(assetType); },
        [self, assetType, change, isChangeAmount, callback = std::move(callback),
         failedCallback = std::move(failedCallback)](const int& base,
                                                     const RecordWriter::Stager& stage) {
            // Widened before adding, so a large gain cannot overflow int before Clamp sees it.
            const long long raw = isChangeAmount ? static_cast<long long>(base) + change : change;
            if (assetType == AssetType::Heart) {
                const int cap = VarList::maxHeartCount();
                // With a cap of 5, spending one of 5 hearts gives raw 4 and starts the timer.
                // Spending another while creatingHeartNow is true takes neither branch, so the
                // running timer is not restarted. A gain back to 5 switches regeneration off.
                if (!self->creatingHeartNow && raw < cap) {
                    // Staged with isSave false, so these go out with the heart amount under the
                    // caller's own isSave.
                    self->UpdateCreatingHeartNow(true, nullptr, false);
                    self->UpdateCreateHeartCompleteTime(VarList::createHeartSeconds, nullptr,
                                                        false);
                } else if (raw >= cap) {
                    self->UpdateCreatingHeartNow(false, nullptr, false);
                }
            }
            const int written = Clamp(raw);
            nlohmann::json pairs = nlohmann::json::object();
            pairs[AmountPath(assetType)] = written;
            stage(
                pairs,
                [self, assetType, written, callback] {
                    self->SetAssetAmount(assetType, written);
                    if (callback)
                        callback();
                    Debug::Log("Complete update assetAmount.");
                },
                failedCallback);
            // Returns the clamped value, the same one that was staged and that memory will take.
            return written;
        },
        isSave);
}

void C_AssetData::UpdateHeartImmediate(int nowAmount, bool isSave) {
    // Memory changes before the write is staged, so readers see the new count without waiting for
    // confirmation.
    nowHeart = nowAmount;
    UpdateAssetAmount(AssetType::Heart, nowAmount, false, nullptr, isSave);
}

void C_AssetData::UpdateCreatingHeartNow(bool isCreating, Callback callback, bool isSave,
                                         Callback failedCallback) {
    auto self = shared_from_this();
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBCreatingHeartNowPath()] = isCreating;
    RecordWriter::Stage(
        pairs,
        [self, isCreating, callback = std::move(callback)] {
            self->creatingHeartNow = isCreating;
            if (callback)
                callback();
            Debug::Log("Complete update creatingHeartNow.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_AssetData::UpdateCreateHeartCompleteTime(float remainSeconds, Callback callback, bool isSave,
                                                Callback failedCallback) {
    const DateTime target = record_clock::Now().AddSeconds(remainSeconds);
    const std::string path = VarList::FBDBCreateHeartCompleteTimePath();
    // isSave is false here because the save must wait until StageCompanion has been given the
    // failure callback and a reference to this object.
    createHeartCompleteTime.UpdateLastUpdateTime(path, target, std::move(callback), false);
    RecordWriter::StageCompanion(path, shared_from_this(), std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

// A getter that can write: when no heart regenerates, it stages the flag, then the completion
// time, and the second call saves both.
DateTime C_AssetData::GetCreateHeartCompleteTime() {
    if (creatingHeartNow)
        return createHeartCompleteTime.LastUpdateTime();
    UpdateCreatingHeartNow(true, nullptr, false);
    UpdateCreateHeartCompleteTime(VarList::createHeartSeconds, nullptr, true);
    // Computed afresh, because the stored completion time changes on confirmation and may still be
    // the old one.
    return record_clock::Now().AddSeconds(VarList::createHeartSeconds);
}

void C_AssetData::SetCreateHeartData(const std::string& dateTimeString, bool isCreating) {
    creatingHeartNow = isCreating;
    createHeartCompleteTime.SetLastUpdateTime(dateTimeString);
}

void C_AssetData::SetFreeHeartLastUpdate(const std::string& dateTimeString) {
    freeHeartLastUpdateTime.SetLastUpdateTime(dateTimeString);
    // The new stamp is staged unsaved and the count call saves, so both leave in one save.
    if (record_clock::IsBeforeToday(freeHeartLastUpdateTime.LastUpdateTime())) {
        UpdateFreeHeartLastUpdate(nullptr, false);
        UpdateFreeHeartRemainCount(VarList::freeHeartCountToday, nullptr, true);
    }
}

void C_AssetData::UpdateFreeHeartLastUpdate(Callback callback, bool isSave,
                                            Callback failedCallback) {
    const std::string path = VarList::FBDBFreeHeartLastUpdatePath();
    freeHeartLastUpdateTime.UpdateLastUpdateTime(path, std::move(callback), false);
    RecordWriter::StageCompanion(path, shared_from_this(), std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_AssetData::UpdateFreeHeartRemainCount(int remainFreeHeartToday, Callback callback,
                                             bool isSave, Callback failedCallback) {
    auto self = shared_from_this();
    nlohmann::json pairs = nlohmann::json::object();
    pairs[VarList::FBDBFreeHeartRemainCountPath()] = remainFreeHeartToday;
    RecordWriter::Stage(
        pairs,
        [self, remainFreeHeartToday, callback = std::move(callback)] {
            self->freeHeartRemainCount = remainFreeHeartToday;
            if (callback)
                callback();
            Debug::Log("Complete update remainFreeHeartToday.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}
