#pragma once
#include "game/core/VarList.h"

class C_AssetData;

// Heart regeneration as the asset bar drives it: settling the hearts that regenerated
// while nobody watched, and completing one period of the running countdown. The rule is
// a pure function; the two steps apply it to the player's currencies with the writes
// the bar makes.
class HeartRegeneration {
public:
    HeartRegeneration() = delete;

    struct Settled {
        int hearts = 0;          // hearts after settling
        bool isFull = false;     // at or above the cap: regeneration ends
        bool isChanged = false;  // hearts were added
        float remainSeconds = 0; // until the next heart, when not full
    };

    // Hearts H of cap M with the next heart due in `remainSeconds` (negative: overdue by
    // that much). Overdue by L: one heart, then one more for each further full period
    // while L is more than a period and the cap is not reached; the next heart is then
    // due in (period - the rest of L). Computed in single precision.
    static Settled Settle(int hearts, int cap, float remainSeconds,
                          float period = VarList::createHeartSeconds);

    // CheckHeart's writes: at the cap nothing is read or written (full). Otherwise asks
    // the completion time (which starts regeneration when none runs), settles against
    // now, writes added hearts at once (UpdateHeartImmediate, not saved), then saves
    // either the end of regeneration or the next completion time.
    static Settled CheckHeart(C_AssetData& assetData);

    // The countdown reached its aim: nowEnergy + 1 hearts at once, then saves the end of
    // regeneration at the cap, else the next completion a full period ahead.
    static Settled CompletePeriod(C_AssetData& assetData, int nowEnergy);
};
