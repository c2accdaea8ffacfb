#pragma once
// Other players for visits, from tests/fixtures/other-players.json: one with one floor of two
// furnished rooms (one piece of an unknown id among them), one with three furnished floors,
// one with six floors, and one without a "building". Each is written as "users/<uid>"
// {"name", "building"} in the user store and "ranking/<uid>" {"name", "best"} in the ranking
// store, by the tests (LoopbackBackend::SeedOtherPlayers) and by poptower-shots alike.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct OtherPlayer {
    std::string uid, name;
    int best = 0;
    nlohmann::json building; // null: none stored
};

inline std::filesystem::path OtherPlayersFile() {
    return std::filesystem::path(POPTOWER_TEST_FIXTURES) / "other-players.json";
}

// The fixture's players in its order; empty when the file cannot be read.
inline std::vector<OtherPlayer> OtherPlayers() {
    std::ifstream in(OtherPlayersFile());
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<OtherPlayer> players;
    if (doc.is_discarded() || !doc.contains("players"))
        return players;
    for (const nlohmann::json& p : doc["players"])
        players.push_back({p.value("uid", ""), p.value("name", ""), p.value("best", 0),
                           p.contains("building") ? p["building"] : nlohmann::json()});
    return players;
}

// The records of every fixture player: `write(isRanking, path, value)`.
inline void ForEachOtherPlayerRecord(
    const std::function<void(bool isRanking, const std::string& path, const nlohmann::json&)>&
        write) {
    for (const OtherPlayer& p : OtherPlayers()) {
        nlohmann::json user = {{"name", p.name}};
        if (!p.building.is_null())
            user["building"] = p.building;
        write(false, "users/" + p.uid, user);
        write(true, "ranking/" + p.uid, {{"name", p.name}, {"best", p.best}});
    }
}

} // namespace testsupport
