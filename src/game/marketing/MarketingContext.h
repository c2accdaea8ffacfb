#pragma once
#include <functional>
#include <string>

// What the ads and attribution wrappers read of the player and the clock. The player record
// and the server clock install their readers here; until they do (and after a reset) the
// player is not VIP, nobody is signed in, the best score is 0 and the time is the device's.
class MarketingContext {
public:
    MarketingContext() = delete;

    // The player's VIP package is active.
    static bool IsVip();
    // The signed-in user's id; empty before sign-in.
    static std::string GetUid();
    // Now, as "MM/dd/yyyy HH:mm:ss".
    static std::string NowTimeText();
    // The player's best score in the one-off game.
    static int TopScore();

    // nullptr puts the default back.
    static void SetIsVip(std::function<bool()> reader);
    static void SetGetUid(std::function<std::string()> reader);
    static void SetNowTimeText(std::function<std::string()> reader);
    static void SetTopScore(std::function<int()> reader);
    // Every reader back to its default.
    static void Reset();

    // The device's local time as "MM/dd/yyyy HH:mm:ss".
    static std::string DeviceNowText();
};
