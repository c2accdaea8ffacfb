#pragma once
// Paces interstitial shows by the service's interval (seconds of real time; -1 never, 0 every
// time), kept between launches under "morvaneLastInterval". The time of the last show counts
// from start-up each launch.
#include "engine/Engine.h"

namespace Morvane {

class Interstitial : public engine::Component {
public:
    static constexpr int NOT_SHOW = -1;
    static constexpr int EVERYTIME = 0;
    static constexpr const char* PREF_LAST_INTERVAL_FROM_SERVER = "morvaneLastInterval";

    int Interval() const { return interval; }
    // Below -1 is refused with an error line.
    void SetInterval(int value);

    bool isShowable() const;
    bool isTimeToShow() const;
    void stampLastShowTime();
    void tryToLoadLastInterval();

protected:
    void Awake() override;

private:
    int interval = 111;
    double lastShowTimeSec = 0;
};

} // namespace Morvane
