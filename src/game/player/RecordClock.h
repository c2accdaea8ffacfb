#pragma once
#include "game/backend/clock/DateTime.h"

// The server clock as the player record reads it: without a clock manager (tests of a
// record alone, or before the launch) the time is long ago.
namespace record_clock {

DateTime Now();
DateTime TodayStart();
// The time lies before the start of today (more than 0 seconds before it).
bool IsBeforeToday(const DateTime& time);

} // namespace record_clock
