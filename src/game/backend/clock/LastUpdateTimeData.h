#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/backend/clock/DateTime.h"

// One stored time of the player record (as "MM/dd/yyyy HH:mm:ss"). A new value is staged in
// the save facade and held here only once the save that carries it succeeds; a failed or
// timed-out save leaves the old value.
class LastUpdateTimeData {
public:
    using Callback = std::function<void()>;

    // Holds the text of the server clock's NowTime.
    LastUpdateTimeData();
    ~LastUpdateTimeData();
    // A copy starts with the same text; saves still in flight keep updating the original.
    LastUpdateTimeData(const LastUpdateTimeData& other);
    LastUpdateTimeData& operator=(const LastUpdateTimeData& other);
    // A moved value takes its saves in flight along.
    LastUpdateTimeData(LastUpdateTimeData&& other) noexcept;
    LastUpdateTimeData& operator=(LastUpdateTimeData&& other) noexcept;

    // The held text read as a date-time; a text that does not read counts as long ago.
    DateTime LastUpdateTime() const;
    // Sets the held text (while a record is loaded).
    void SetLastUpdateTime(const std::string& dateTimeString);

    // Stages {savePath: the text of NowTime, or of targetTime} with a success callback that
    // sets the held text, runs `callback` (may be empty) and logs "Complete update
    // lastUpdateTime."; no failed callback. isSave also sends the User batch at once.
    // An empty path (nobody signed in) stages nothing.
    void UpdateLastUpdateTime(const std::string& savePath, Callback callback, bool isSave);
    void UpdateLastUpdateTime(const std::string& savePath, const DateTime& targetTime,
                              Callback callback, bool isSave);

    std::string lastUpdateTime;

private:
    // Lets a success callback find its record, wherever the record has moved, or learn that
    // it is gone.
    struct Anchor {
        LastUpdateTimeData* owner;
    };
    std::shared_ptr<Anchor> anchor_;
};
