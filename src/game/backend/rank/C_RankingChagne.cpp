/*
 * Keeps a world and a country snapshot of ranks, each as a map in memory and as JSON in the
 * protected preferences. The constructor loads both; SaveRankingList replaces one as a whole,
 * stored text and map together, once its age allows. IsUpRanking and IsDownRanking only read the
 * maps, so a caller that wants the movement since the old snapshot has to ask before saving a new
 * one.
 */
#include "game/backend/rank/C_RankingChagne.h"

#include "engine/Debug.h"
#include "engine/services/Preferences.h"
#include "game/backend/CutToInt.h"
#include "game/backend/clock/M_TimeManager.h"
#include "game/core/VarList.h"

namespace {

using Json = nlohmann::json;

} // namespace

C_RankingChagne::C_RankingChagne() {
    LoadRankingList();
}

void C_RankingChagne::LoadRankingList() {
    LoadList(kPersonalRankingKey, personalRankingList, personalRankingLastUpdateTime);
    LoadList(kCountryRankingKey, countryRankingList, countryRankingLastUpdateTime);
}

void C_RankingChagne::LoadList(const char* key, std::unordered_map<std::string, int>& list,
                               DateTime& time) {
    list.clear();
    time = M_TimeManager::CurrentNowTime().AddDays(-7);
    if (!engine::ProtectedPreferences::HasKey(key))
        return;

    // With exceptions turned off by the last argument, malformed text gives a discarded value,
    // which the check below catches.
    const Json doc = Json::parse(engine::ProtectedPreferences::GetString(key), nullptr, false);
    // The order matters: indexing a const object by an absent key is undefined, so contains has to
    // come before the lookup.
    const bool readable = !doc.is_discarded() && doc.is_object() && doc.contains("lastUpdate") &&
                          doc["lastUpdate"].is_string();
    if (!readable) {
        Debug::LogWarning(std::string("The stored ") + key + " cannot be read; it starts empty.");
        return;
    }
    time = DateTime::ParseOrLongAgo(doc["lastUpdate"].get<std::string>());
    const auto rows = doc.find("rankingList");
    if (rows == doc.end() || !rows->is_array())
        return;
    for (const Json& row : *rows) {
        if (!row.is_object())
            continue;
        const auto uid = row.find("uid");
        const auto ranking = row.find("ranking");
        // A row of the wrong shape is skipped alone and the others still load. Any JSON number
        // passes as a rank, since it is read as a double and then cut to an int.
        if (uid == row.end() || !uid->is_string() || ranking == row.end() || !ranking->is_number())
            continue;
        // The first row of a user id wins.
        list.emplace(uid->get<std::string>(), CutToInt(ranking->get<double>()));
    }
}

void C_RankingChagne::SaveRankingList(bool isPersonalRanking,
                                      const std::vector<RankingData>& rankingList) {
    DateTime& time =
        isPersonalRanking ? personalRankingLastUpdateTime : countryRankingLastUpdateTime;
    const DateTime now = M_TimeManager::CurrentNowTime();
    // A snapshot dated after now (a clock that was wrong when it was taken) is stale too;
    // otherwise it would hold until that date came.
    if (time <= now && TotalMinutes(now - time) < VarList::rankingChangeListRefreshMinutes)
        return;

    const char* key = isPersonalRanking ? kPersonalRankingKey : kCountryRankingKey;
    // The replace handler swaps invalid UTF-8 in a user id for the replacement character; the
    // default handler would throw.
    engine::ProtectedPreferences::SetString(
        key, RankingListToJson(rankingList).dump(-1, ' ', false, Json::error_handler_t::replace));
    time = now;
    auto& list = isPersonalRanking ? personalRankingList : countryRankingList;
    list.clear();
    // As in LoadList, emplace keeps the first row of a repeated user id.
    for (const RankingData& row : rankingList)
        list.emplace(row.uid, row.ranking);
}

nlohmann::ordered_json
C_RankingChagne::RankingListToJson(const std::vector<RankingData>& rankingList) const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Stores just the two fields that LoadList reads back; name, score and country are left out.
    for (const RankingData& row : rankingList)
        rows.push_back({{"uid", row.uid}, {"ranking", row.ranking}});
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["rankingList"] = std::move(rows);
    doc["lastUpdate"] = M_TimeManager::CurrentNowTime().ToString();
    return doc;
}

bool C_RankingChagne::IsUpRanking(bool isPersonalRanking, const std::string& uid,
                                  int nowRanking) const {
    const auto& list = List(isPersonalRanking);
    const auto it = list.find(uid);
    // With 5 in the snapshot, a rank of 3 now is up, 7 is down and 5 is neither; an unknown user
    // id gives false in both methods.
    return it != list.end() && nowRanking < it->second;
}

bool C_RankingChagne::IsDownRanking(bool isPersonalRanking, const std::string& uid,
                                    int nowRanking) const {
    const auto& list = List(isPersonalRanking);
    const auto it = list.find(uid);
    return it != list.end() && nowRanking > it->second;
}
