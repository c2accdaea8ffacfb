#pragma once
#include <cstdint>
#include <string>
#include <utility>

// One leaderboard row as the ranking pop-up shows it; `ranking` is 1 for the first row.
struct RankingData {
    std::string uid;
    std::string name;
    std::int32_t score = 0;
    std::int32_t ranking = 0;
    std::string country;

    RankingData() = default;
    RankingData(std::string uid_, std::string name_, std::int32_t score_, std::string country_)
        : uid(std::move(uid_)), name(std::move(name_)), score(score_),
          country(std::move(country_)) {}

    void SetRanking(std::int32_t value) { ranking = value; }
};
