#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {
class Settings;
}

// The game's tuning constants and the web endpoints it calls. Nothing here changes
// while the game runs; the endpoint hosts come from the settings file at start-up.
struct VarList {
    VarList() = delete;

    // Board cells (column from the left, row from the bottom) the first-game tutorial taps.
    static constexpr engine::Vector2 _tutorialTouchBlock1{5, 5}; // tutorial steps 0 and 1
    static constexpr engine::Vector2 _tutorialTouchBlock2{5, 5}; // every later step

    static constexpr float bgmVolume = 0.7f;
    static constexpr int gameResultAdsCoinRewardMultiply = 3;
    static constexpr int gameResultAdsKeyRewardPlus = 1;
    static constexpr float timeoutSeconds = 20;

    static constexpr int dailyProductPackage1ItemId = 209;
    static constexpr int dailyProductPackage2ItemId = 310;
    static constexpr int dailyProductPackage3ItemId = 409;
    static constexpr int dailyProductPackage4ItemId = 510;
    static constexpr int dailyProductPackage5ItemId = 610;
    static constexpr int dailyProductPackage6ItemId = 710;

    static constexpr int questBlockCountInAspect = 11;
    static constexpr int generalBlockCountInAspect = 11;
    static constexpr int generalColorCount = 4;
    static constexpr int maxColorCount = 5;
    static constexpr int gridCount = 15;

    static constexpr int defaultMoveCount = 30;
    static constexpr int moveBonusOneRoom = 5;
    static constexpr int moveBonusFullFloor = 2;
    static constexpr int moveBonusBigFullFloor = 3;
    static constexpr int bigFullFloorUnit = 5;

    static constexpr int useKeyCount = 10;
    static constexpr float createHeartSeconds = 900;
    static constexpr int freeHeartCountToday = 5;
    static constexpr int countBlockValue = 8;
    static constexpr int tutorialBuyItemId = 105;
    static constexpr int firstMissionRewardtemId = 209;

    static constexpr int dailySaleGemItemToGoldMultiplyValue = 60;
    static constexpr int dailySaleAmount = 6;
    static constexpr int dailySaleExistGemFurnitureProb = 5;
    static constexpr int dailySaleUseCoinInGemFurnitureProb = 50;

    static constexpr int mainGameRewardCoinClear = 500;
    static constexpr int mainGameRewardCoinPopGood = 100;
    static constexpr int mainGameRewardCoinPopCool = 200;
    static constexpr int mainGameRewardCoinPopAwesome = 400;
    static constexpr int mainGameRewardCoinPopPerfect = 500;

    static constexpr int buyHeartToGemAmount = 5;
    static constexpr int buyHeartToGemPrice = 200;
    static constexpr int buyHeartToAdsAmount = 1;

    static constexpr int startAfternoonMoveCount = 20;
    static constexpr int startNighMoveCount = 10;
    static constexpr int warningMoveCount = 5;

    static constexpr int rankingMaxCount = 100;
    static constexpr int dailyAchievementCount = 4;
    static constexpr int countryScoreRewardScore = 200000;
    static constexpr int countryScoreSecondRewardStage = 20;
    static constexpr float countryRewardDefalutAmount = 1000;
    static constexpr int dailyAchievementPopColorBlockAmountAtOnce = 10;
    static constexpr int rankingRefreshSeconds = 600;
    static constexpr int rankingChangeListRefreshMinutes = 1440;
    static constexpr int questRewardItemProb = 5;
    static constexpr int questDefaultCoinRewardAmount = 500;

    // Colours of the first-game tutorial board (0 Red, 1 Blue, 2 Yellow, 3 Green).
    // Row 0 is the top row; the block at column x, row y from the bottom is
    // tutorialBlockType[10 - y][x].
    static constexpr std::array<std::array<int, 11>, 11> tutorialBlockType{{
        {0, 3, 1, 2, 0, 0, 0, 2, 3, 3, 0},
        {1, 2, 3, 3, 2, 3, 2, 2, 0, 3, 2},
        {2, 3, 3, 0, 3, 1, 2, 2, 3, 2, 0},
        {1, 0, 0, 2, 3, 0, 3, 0, 0, 2, 2},
        {2, 0, 1, 3, 3, 1, 1, 0, 0, 2, 3},
        {2, 2, 3, 3, 0, 1, 0, 0, 2, 3, 3},
        {0, 2, 1, 0, 0, 2, 3, 1, 1, 3, 3},
        {3, 2, 1, 0, 1, 2, 2, 3, 1, 0, 3},
        {3, 2, 2, 3, 2, 2, 1, 1, 0, 0, 3},
        {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 3},
        {2, 0, 1, 0, 2, 2, 2, 2, 3, 1, 0},
    }};

    static constexpr std::array<int, 6> questRewardGemAmount{100, 50, 30, 15, 10, 5};
    static constexpr std::array<int, 6> questRewardGemProb{1, 10, 25, 50, 100, 140};
    static constexpr std::array<int, 3> assetStoreCoinPrice{1200, 2400, 4800};
    static constexpr std::array<int, 3> assetStoreCoinAmount{50000, 120000, 300000};
    static constexpr std::array<int, 3> assetStoreGemAmount{1500, 3500, 7000};
    static constexpr std::array<const char*, 3> assetStoreGemPrice{"$ 2.99", "$ 5.99", "$ 9.99"};
    static constexpr std::array<const char*, 7> packagePrice{"$ 3.99", "$ 2.99", "$ 4.99", "$ 5.99",
                                                             "$ 6.99", "$ 7.99", "$ 2.99"};

    static constexpr const char* vipPrice = "$ 9.99";
    static constexpr const char* FBDBUserPath = "users/";

    // Hosts of the web endpoints (scheme and authority, e.g. "http://127.0.0.1:8080")
    // and the weather API key. All empty until the settings are applied: an empty
    // host gives an empty address, which the requesters fail on without a request.
    struct Endpoints {
        std::string countryInfoHost;
        std::string timeHost;
        std::string weatherHost;
        std::string weatherApiKey;
    };
    static void SetEndpoints(Endpoints endpoints);
    // Hosts and key from the settings file; the time host is the backend's address,
    // which the embedded server's owner sets with SetEndpoints once it listens.
    static void ApplySettings(const engine::Settings& settings);

    static std::string GetCountryInfoUrl();    // host + "/json"
    static std::string GetTimeUrl();           // host + "/time"
    static std::string OpenWeatherMapUrl();    // host + "/data/2.5/weather"
    static std::string OpenWeatherMapApiKey(); // sent as the "appid" query value

    // ---- computed members: worked out anew at every read, nothing cached ----

    // 7 while the player's VIP package is active, else 5.
    static int maxHeartCount();
    // The signed-in user's id; empty when the backend is not started or nobody is signed in.
    static std::string GetUid();

    // User-database paths: "users/" + the user id, then fixed segments. With nobody signed
    // in every one of them is empty (no path): "users/" alone would name every player's
    // record. Segments beginning with "/" follow paths that end in "/", giving "//", which
    // names the same place as "/".
    static std::string FBDBUidPath();
    static std::string FBDBNamePath();
    static std::string FBDBIsCompletedTutorialPath();
    static std::string FBDBIsCompletedFirstMissionPath();
    static std::string FBDBIsActiveVip();
    static std::string FBDBestScorePath();
    static std::string FBDBGainedRewardScorePath();
    static std::string FBDBLastLoginPath();
    static std::string FBDBAchievementPath();
    static std::string FBDBHaveCoinPath();
    static std::string FBDBHaveGemPath();
    static std::string FBDBHaveHeartPath();
    static std::string FBDBHaveKeyPath();
    static std::string FBDBCreatingHeartNowPath();
    static std::string FBDBCreateHeartCompleteTimePath();
    static std::string FBDBFreeHeartLastUpdatePath();
    static std::string FBDBFreeHeartRemainCountPath();
    static std::string FBDBInventoryPath();
    static std::string FBDBDailyAchievementPath();
    static std::string FBDBDailyAchievementListPath();
    static std::string FBDBDailyAchievementIsRefeshPath();
    static std::string FBDBDailyAchievementUpdateTimePath();
    static std::string FBDBGainedCountryRewardTimePath();
    static std::string FBDBAddInGameItemsPath();
    static std::string FBDBTowerPath();
    static std::string FBDBAlreadyCreatedGridPath();
    static std::string FBDBDailySalePath();
    static std::string FBDBDailySaleListPath();
    static std::string FBDBDailySaleIsRefeshPath();
    static std::string FBDBDailySaleUpdateTimePath();
    static std::string FBDBDailyProductPath();
    static std::string FBDBDailyProductTypePath();
    static std::string FBDBDailyProductUpdateTimePath();
    static std::string FBDBDailyProductLastBuyPath();
    static std::string FBDBDailyListUpdateTimePath();
    static std::string FBDBDailyAchievementRefreshTimePath();

    // Ranking-database paths.
    static constexpr const char* FBDBLoadRankingPath = "ranking";
    static constexpr const char* FBDBLoadCountryRankingPath = "countryRanking";
    static constexpr const char* FBDBLoadCountryScorePath = "countryScore";
    // "ranking/" + the user id; empty with nobody signed in.
    static std::string FBDBRakingPath();

    // The weather request for the location service's coordinates ("?lat=&lon=&appid="),
    // and by its city name ("?q=&appid=", the name percent-encoded). Empty without a
    // weather host.
    static std::string GetWeatherMapUrlCityCoordinateParameter();
    static std::string GetWeatherMapUrlCityNameParameter();

    // What the computed members read of the player record, the location service and the
    // sign-in; each reader is installed by its owner (nullptr puts the default back: not VIP,
    // no position, no city, nobody signed in).
    struct Location {
        double latitude = 0;
        double longitude = 0;
        std::string cityName;
    };
    static void SetIsActiveVipReader(std::function<bool()> reader);
    static void SetLocationReader(std::function<Location()> reader);
    static void SetUidReader(std::function<std::string()> reader);
};
