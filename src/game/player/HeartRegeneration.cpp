/*
 * Adds the hearts that are due and settles what the countdown does next: end at the cap or run on.
 * Settle is the arithmetic alone; CheckHeart feeds it the time left and writes the result if
 * hearts were added, while CompletePeriod adds one heart without asking the clock.
 */
#include "game/player/HeartRegeneration.h"

#include <cmath>

#include "game/player/C_AssetData.h"
#include "game/player/RecordClock.h"

HeartRegeneration::Settled HeartRegeneration::Settle(int hearts, int cap, float remainSeconds,
                                                     float period) {
    Settled out;
    out.hearts = hearts;
    if (hearts >= cap) {
        out.isFull = true;
        return out;
    }
    // The negated test also sends a NaN this way, and exactly 0 adds no heart yet.
    if (!(remainSeconds < 0)) {
        out.remainSeconds = remainSeconds;
        return out;
    }
    float late = std::fabs(remainSeconds);
    ++out.hearts;
    // With 1 heart, cap 5, period 100 and -250 remaining, `late` goes 250, 150, 50 while the
    // hearts go 2, 3, 4, which leaves 50 seconds. Being late by exactly one period adds no second
    // heart and leaves 0.
    while (out.hearts < cap && late > period) {
        late -= period;
        ++out.hearts;
    }
    out.isChanged = true;
    out.isFull = out.hearts >= cap;
    out.remainSeconds = out.isFull ? 0 : period - late;
    return out;
}

HeartRegeneration::Settled HeartRegeneration::CheckHeart(C_AssetData& assetData) {
    const int cap = VarList::maxHeartCount();
    const int hearts = assetData.nowHeart;
    if (hearts >= cap)
        return Settle(hearts, cap, 0);
    const DateTime due = assetData.GetCreateHeartCompleteTime();
    const float remain = static_cast<float>(TotalSeconds(due - record_clock::Now()));
    const Settled settled = Settle(hearts, cap, remain);
    if (!settled.isChanged)
        return settled;
    assetData.UpdateHeartImmediate(settled.hearts, false);
    if (settled.isFull)
        assetData.UpdateCreatingHeartNow(false, nullptr, true);
    else
        assetData.UpdateCreateHeartCompleteTime(settled.remainSeconds, nullptr, true);
    return settled;
}

HeartRegeneration::Settled HeartRegeneration::CompletePeriod(C_AssetData& assetData,
                                                             int nowEnergy) {
    Settled out;
    out.hearts = nowEnergy + 1;
    out.isChanged = true;
    assetData.UpdateHeartImmediate(out.hearts, false);
    if (out.hearts >= VarList::maxHeartCount()) {
        out.isFull = true;
        assetData.UpdateCreatingHeartNow(false, nullptr, true);
    } else {
        out.remainSeconds = VarList::createHeartSeconds;
        assetData.UpdateCreateHeartCompleteTime(VarList::createHeartSeconds, nullptr, true);
    }
    return out;
}
