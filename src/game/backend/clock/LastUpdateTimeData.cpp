/*
 * Keeps a stored time in step with the save that carries it. An update stages the text in the save
 * facade, and its success callback writes the held text through a shared anchor. The anchor points
 * at the current owner, follows it through moves and is emptied when the owner goes, so a late
 * callback never touches a dead record.
 */
#include "game/backend/clock/LastUpdateTimeData.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/clock/M_TimeManager.h"

LastUpdateTimeData::LastUpdateTimeData()
    : lastUpdateTime(M_TimeManager::CurrentNowTime().ToString()),
      anchor_(std::make_shared<Anchor>(Anchor{this})) {}

LastUpdateTimeData::~LastUpdateTimeData() {
    if (anchor_)
        anchor_->owner = nullptr;
}

LastUpdateTimeData::LastUpdateTimeData(const LastUpdateTimeData& other)
    : lastUpdateTime(other.lastUpdateTime), anchor_(std::make_shared<Anchor>(Anchor{this})) {}

// Only the text is copied. This record keeps its own anchor, so saves already staged for it still
// write here.
LastUpdateTimeData& LastUpdateTimeData::operator=(const LastUpdateTimeData& other) {
    lastUpdateTime = other.lastUpdateTime;
    return *this;
}

// The moved-from record gets a fresh anchor, so it can still be updated or destroyed normally.
LastUpdateTimeData::LastUpdateTimeData(LastUpdateTimeData&& other) noexcept
    : lastUpdateTime(std::move(other.lastUpdateTime)), anchor_(std::move(other.anchor_)) {
    anchor_->owner = this;
    other.anchor_ = std::make_shared<Anchor>(Anchor{&other});
}

LastUpdateTimeData& LastUpdateTimeData::operator=(LastUpdateTimeData&& other) noexcept {
    // Without this check a self-move would end with a new anchor and cut the record off from its
    // saves in flight.
    if (this == &other)
        return *this;
    // The value held so far is replaced, and with it the saves that were meant for it.
    anchor_->owner = nullptr;
    lastUpdateTime = std::move(other.lastUpdateTime);
    anchor_ = std::move(other.anchor_);
    anchor_->owner = this;
    other.anchor_ = std::make_shared<Anchor>(Anchor{&other});
    return *this;
}

DateTime LastUpdateTimeData::LastUpdateTime() const {
    return DateTime::ParseOrLongAgo(lastUpdateTime);
}

void LastUpdateTimeData::SetLastUpdateTime(const std::string& dateTimeString) {
    lastUpdateTime = dateTimeString;
}

void LastUpdateTimeData::UpdateLastUpdateTime(const std::string& savePath, Callback callback,
                                              bool isSave) {
    UpdateLastUpdateTime(savePath, M_TimeManager::CurrentNowTime(), std::move(callback), isSave);
}

// When nothing can be staged it returns without running `callback`, so a caller must not count on
// being called back.
void LastUpdateTimeData::UpdateLastUpdateTime(const std::string& savePath,
                                              const DateTime& targetTime, Callback callback,
                                              bool isSave) {
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    if (facade == nullptr) {
        Debug::LogWarning("No save facade: the stored time was not written.");
        return;
    }
    if (savePath.empty()) {
        Debug::LogWarning("No path for the stored time (nobody is signed in): not written.");
        return;
    }
    // Made once, so the saved text and the text held later are the same even if the clock has
    // moved on.
    const std::string text = targetTime.ToString();
    nlohmann::json pairs = nlohmann::json::object();
    pairs[savePath] = text;
    facade->UpdateSaveData(
        pairs,
        [anchor = anchor_, text, callback = std::move(callback)] {
            // The record may be gone by now; `callback` still runs, because the save itself
            // succeeded.
            if (anchor->owner)
                anchor->owner->lastUpdateTime = text;
            if (callback)
                callback();
            Debug::Log("Complete update lastUpdateTime.");
        },
        nullptr);
    // Must follow the staging, so that the batch sent now includes this time.
    if (isSave)
        facade->SaveDataAtOnce(FBDBType::User);
}
