#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/backend/clock/DateTime.h"
#include "game/backend/rank/RankingData.h"

// The last-seen ranks of the world list and of the player's country list, kept on the device
// (protected preferences) and taken anew at most once per refresh period of server time, so
// the ranking rows can show whether a player went up or down since.
class C_RankingChagne {
public:
    static constexpr const char* kPersonalRankingKey = "personalRankingList";
    static constexpr const char* kCountryRankingKey = "countryRankingList";

    // Loads both stored lists.
    C_RankingChagne();

    // Reads both lists from the preferences. A list that is absent or cannot be read starts
    // empty, dated a week before now, so the first save takes a snapshot at once.
    void LoadRankingList();
    // Takes a new snapshot of the world list (isPersonalRanking) or the country list when the
    // old one is at least the refresh period old, or dated in the future.
    void SaveRankingList(bool isPersonalRanking, const std::vector<RankingData>& rankingList);
    // {"rankingList": [{"uid", "ranking"}, ...], "lastUpdate": now}
    nlohmann::ordered_json RankingListToJson(const std::vector<RankingData>& rankingList) const;

    // The user is in the snapshot and now ranks better (smaller) / worse (larger).
    bool IsUpRanking(bool isPersonalRanking, const std::string& uid, int nowRanking) const;
    bool IsDownRanking(bool isPersonalRanking, const std::string& uid, int nowRanking) const;

    std::unordered_map<std::string, int> personalRankingList;
    std::unordered_map<std::string, int> countryRankingList;
    DateTime personalRankingLastUpdateTime;
    DateTime countryRankingLastUpdateTime;

private:
    void LoadList(const char* key, std::unordered_map<std::string, int>& list, DateTime& time);
    const std::unordered_map<std::string, int>& List(bool isPersonalRanking) const {
        return isPersonalRanking ? personalRankingList : countryRankingList;
    }
};
