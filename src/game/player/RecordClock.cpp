/*
 * Measures stored times against the start of today, which without a clock manager is the date part
 * of whatever Now() returns.
 */
#include "game/player/RecordClock.h"

#include "game/backend/clock/M_TimeManager.h"

namespace record_clock {

DateTime Now() {
    return M_TimeManager::CurrentNowTime();
}

DateTime TodayStart() {
    if (const M_TimeManager* clock = M_TimeManager::Instance())
        return clock->TodayStartTime();
    return Now().Date();
}

bool IsBeforeToday(const DateTime& time) {
    return TotalSeconds(TodayStart() - time) > 0;
}

} // namespace record_clock
