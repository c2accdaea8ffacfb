/*
 * Turns the time left until the clock manager's next midnight into text and rewrites it about once
 * a second. The end is taken once, while the time left is read afresh on each tick, so late ticks
 * do not add up to an error.
 */
#include "game/backend/clock/DayCountdown.h"

#include <cmath>
#include <cstdio>

#include "game/backend/clock/M_TimeManager.h"

namespace DayCountdown {

std::string Format(double seconds) {
    const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    // Hours do not wrap at 24: 90061.7 seconds is cut to 90061 and reads 25:01:01.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

namespace {

void Write(const std::vector<engine::Ref<engine::Text>>& texts, double seconds) {
    const std::string shown = Format(seconds);
    for (const auto& ref : texts)
        if (engine::Text* text = ref.get())
            text->text = shown;
}

double SecondsLeft(const DateTime& aim) {
    return TotalSeconds(aim - M_TimeManager::CurrentNowTime());
}

} // namespace

engine::Routine Run(std::vector<engine::Ref<engine::Text>> texts, bool waitFirstFrame) {
    if (waitFirstFrame)
        co_await engine::NextFrame{};
    M_TimeManager* clock = M_TimeManager::Instance();
    if (!clock)
        co_return;
    const DateTime aim = clock->TodayEndTime();
    double left = SecondsLeft(aim);
    Write(texts, left);
    // The next tick lands just after a whole second, so the shown seconds never lag.
    const double fraction = left > 0 ? left - std::floor(left) : 0;
    // With 10.4 seconds left this waits 0.41, so the next reading is about 9.99 and shows
    // 00:00:09.
    co_await engine::WaitForSeconds{fraction + 0.01};
    while (true) {
        left = SecondsLeft(aim);
        if (left <= 0)
            co_return;
        Write(texts, left);
        co_await engine::WaitForSeconds{1.0};
    }
}

} // namespace DayCountdown
