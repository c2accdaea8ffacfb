/*
 * Decides whether enough real time has passed for another interstitial. Awake starts the clock and
 * restores the saved interval, SetInterval replaces and saves it, and stampLastShowTime restarts
 * the wait.
 */
#include "game/marketing/morvane/Interstitial.h"

#include "engine/services/Preferences.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

void Interstitial::Awake() {
    lastShowTimeSec = engine::Time::realtimeSinceStartup();
    tryToLoadLastInterval();
}

void Interstitial::tryToLoadLastInterval() {
    interval = engine::Preferences::HasKey(PREF_LAST_INTERVAL_FROM_SERVER)
                   ? engine::Preferences::GetInt(PREF_LAST_INTERVAL_FROM_SERVER)
                   : Config::VALUE_DEFAULT_INTERSTITIAL_INTERVAL_SEC;
}

void Interstitial::SetInterval(int value) {
    if (value < NOT_SHOW) {
        Logger::error("Interstitial interval has NOT valid range.");
        return;
    }
    interval = value;
    engine::Preferences::SetInt(PREF_LAST_INTERVAL_FROM_SERVER, value);
}

bool Interstitial::isShowable() const {
    // This must be tested before the clock: elapsed time is at least -1, so isTimeToShow alone
    // would answer true.
    if (interval == NOT_SHOW)
        return false;
    if (interval == EVERYTIME)
        return true;
    return isTimeToShow();
}

bool Interstitial::isTimeToShow() const {
    // With an interval of 111 and a show stamped at 20 s, the next is due from 131 s on.
    return engine::Time::realtimeSinceStartup() - lastShowTimeSec >= interval;
}

void Interstitial::stampLastShowTime() {
    lastShowTimeSec = engine::Time::realtimeSinceStartup();
}

} // namespace Morvane
