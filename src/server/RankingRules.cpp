/*
 * Decides whether a player's write to the ranking database is allowed. CheckPath looks only at
 * where a write is aimed; the check built by ForWriter then compares each touched board before and
 * after the write, so it judges the net effect and not the single steps. BoardOf groups written
 * paths by board and expects paths that CheckPath has let through. From the Check functions an
 * empty result means allowed, and an ApiError carries the reason for the refusal.
 */
#include "server/RankingRules.h"

#include "server/NameRule.h"

#include <algorithm>
#include <set>

namespace server {
namespace {

const char kRanking[] = "ranking";
const char kCountryRanking[] = "countryRanking";
const char kCountryScore[] = "countryScore";

ApiError Refuse(std::string why) {
    return ApiError::PermissionDenied("ranking write refused: " + why);
}

// Absent reads as an empty board; anything but an object cannot be a board.
std::optional<Json> AsMap(const std::optional<Json>& value) {
    if (!value) {
        return Json::object();
    }
    if (!value->is_object()) {
        return std::nullopt;
    }
    return *value;
}

// Gives nothing when the entry is no object or its best is no integer, so that a malformed stored
// entry can be told apart from a score of 0.
std::optional<std::int64_t> Best(const Json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    auto it = entry.find("best");
    if (it == entry.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        // The cast would turn a larger value negative and rank it lowest, so it is capped:
        // 9223372036854775808 reads as 9223372036854775807. Two scores above the cap therefore
        // compare as equal.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            return INT64_MAX;
        }
        return static_cast<std::int64_t>(u);
    }
    return it->get<std::int64_t>();
}

} // namespace

bool RankingRules::IsCountryCode(const std::string& text) {
    return text.size() == 2 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool RankingRules::IsWholeNumberText(const std::string& text) {
    // The digits are looked at as text and not converted, so even 1000 of them cannot overflow.
    if (text.empty() || text.size() > kMaxScoreDigits) {
        return false;
    }
    // Each number has one spelling: "0" passes, "007" does not.
    if (text.size() > 1 && text[0] == '0') {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Unknown keys are refused in the loop and missing ones after it; country may be left out. `why`
// may be null and is left untouched when the entry is valid.
bool RankingRules::IsValidEntry(const Json& entry, std::string* why) {
    auto fail = [&](const char* text) {
        if (why != nullptr) {
            *why = text;
        }
        return false;
    };
    if (!entry.is_object()) {
        return fail("an entry must be an object");
    }
    for (const auto& [key, value] : entry.items()) {
        if (key == "name") {
            if (!value.is_string() || !NameRule::IsValid(value.get_ref<const std::string&>())) {
                return fail("the entry's name does not follow the name rule");
            }
        } else if (key == "best") {
            // A number that is not negative can still be held as a signed integer, so that kind is
            // accepted too once its sign is tested.
            bool whole = value.is_number_unsigned() ||
                         (value.is_number_integer() && value.get<std::int64_t>() >= 0);
            if (!whole) {
                return fail("the entry's best must be a whole number of at least 0");
            }
        } else if (key == "country") {
            if (!value.is_string() || !IsCountryCode(value.get_ref<const std::string&>())) {
                return fail("the entry's country must be two letters A to Z");
            }
        } else {
            return fail("an entry holds only name, best and country");
        }
    }
    if (!entry.contains("name") || !entry.contains("best")) {
        return fail("an entry needs a name and a best");
    }
    return true;
}

std::optional<ApiError> RankingRules::CheckPath(const Path& path) {
    const auto& s = path.segments();
    if (s.empty()) {
        return Refuse("the ranking root cannot be written");
    }
    // A write may aim at the whole board here, because comparing the board's contents later finds
    // the entries it must not touch. Country keys below countryScore are also tested there.
    if (s[0] == kRanking || s[0] == kCountryScore) {
        return std::nullopt;
    }
    if (s[0] == kCountryRanking) {
        if (s.size() < 2) {
            return Refuse("write one country's board, not all of them");
        }
        if (!IsCountryCode(s[1])) {
            return Refuse("a country board is named by two letters A to Z");
        }
        return std::nullopt;
    }
    return Refuse("\"" + s[0] + "\" is not a ranking path");
}

Path RankingRules::BoardOf(const Path& path) {
    const auto& s = path.segments();
    // "countryRanking/KR/u1/best" gives "countryRanking/KR", and "ranking/u1" gives "ranking". An
    // empty path makes at(0) below throw.
    if (s.size() >= 2 && s[0] == kCountryRanking) {
        return Path({s[0], s[1]});
    }
    return Path({s.at(0)});
}

Database::WriteCheck RankingRules::ForWriter(std::string uid) {
    Database::WriteCheck check;
    check.roots = [](const std::vector<Path>& written) {
        // The set drops duplicates: writes to "ranking/u1/name" and "ranking/u1/best" name one
        // board, which is then judged with both changes in place.
        std::set<Path> boards;
        for (const Path& p : written) {
            boards.insert(BoardOf(p));
        }
        return std::vector<Path>(boards.begin(), boards.end());
    };
    // The closure owns its copy of uid, so it stays usable after ForWriter has returned.
    check.check = [uid = std::move(uid)](const Path& board, const std::optional<Json>& before,
                                         const std::optional<Json>& after) {
        if (board.segments()[0] == kCountryScore) {
            return CheckCountryScore(before, after);
        }
        return CheckLeaderboard(uid, before, after);
    };
    return check;
}

std::optional<ApiError> RankingRules::CheckLeaderboard(const std::string& uid,
                                                       const std::optional<Json>& beforeValue,
                                                       const std::optional<Json>& afterValue) {
    std::optional<Json> before = AsMap(beforeValue);
    std::optional<Json> after = AsMap(afterValue);
    if (!after) {
        return Refuse("a leaderboard is a map of entries");
    }
    if (!before) {
        before = Json::object(); // foreign data: judged as an empty board
    }
    if (after->size() > kMaxEntries) {
        return Refuse("a leaderboard holds at most 100 entries");
    }
    bool ownChanged = false;
    // Only a changed own entry is validated; one equal to the stored entry passes whatever it
    // holds.
    for (const auto& [key, entry] : after->items()) {
        auto old = before->find(key);
        bool same = old != before->end() && *old == entry;
        if (key == uid) {
            if (!same) {
                std::string why;
                if (!IsValidEntry(entry, &why)) {
                    return Refuse(why);
                }
                ownChanged = true;
            }
        } else if (!same) {
            return Refuse("only the writer's own entry may be added or changed");
        }
    }
    std::vector<std::string> removed;
    for (const auto& [key, entry] : before->items()) {
        if (!after->contains(key)) {
            if (key == uid) {
                return Refuse("the writer's own entry cannot be removed");
            }
            removed.push_back(key);
        }
    }
    if (removed.empty()) {
        return std::nullopt;
    }
    if (removed.size() > 1) {
        return Refuse("at most one other entry may be removed");
    }
    // A full board gives up its lowest entry, and only to a score not below it.
    if (!ownChanged || before->size() < kMaxEntries) {
        return Refuse("an entry is removed only to make room on a full board");
    }
    std::optional<std::int64_t> removedBest = Best((*before)[removed.front()]);
    // ownChanged is true here, so the writer's entry is present and has passed IsValidEntry, and
    // ownBest holds a value.
    std::optional<std::int64_t> ownBest = Best((*after)[uid]);
    // A removed entry without a readable best has nothing to compare, so it may give way to any
    // valid score.
    if (removedBest) {
        if (*removedBest > *ownBest) {
            return Refuse("the removed entry's best is above the writer's");
        }
        // With a removed best of 50, an own 50 has passed above and 49 was refused. Another
        // remaining entry at 50 is a tie and passes; one at 49 shows that the wrong entry was
        // removed.
        for (const auto& [key, entry] : after->items()) {
            auto best = Best(entry);
            if (key != uid && best && *best < *removedBest) {
                return Refuse("the removed entry is not the lowest");
            }
        }
    }
    return std::nullopt;
}

std::optional<ApiError> RankingRules::CheckCountryScore(const std::optional<Json>& beforeValue,
                                                        const std::optional<Json>& afterValue) {
    std::optional<Json> before = AsMap(beforeValue);
    std::optional<Json> after = AsMap(afterValue);
    if (!after) {
        return Refuse("the country scores are a map of countries");
    }
    if (!before) {
        before = Json::object();
    }
    // An absent new value counts as an empty map, so deleting the whole node is refused here once
    // a single country is stored.
    for (const auto& [key, entry] : before->items()) {
        if (!after->contains(key)) {
            return Refuse("a country's score cannot be removed");
        }
    }
    int changed = 0;
    for (const auto& [key, entry] : after->items()) {
        auto old = before->find(key);
        if (old != before->end() && *old == entry) {
            continue;
        }
        // Equal entries were skipped above, so changing KR alone passes while changing KR and JP
        // is refused at the second one.
        if (++changed > 1) {
            return Refuse("one write changes one country's score");
        }
        if (!IsCountryCode(key)) {
            return Refuse("a country is named by two letters A to Z");
        }
        // The order matters: score is read only once it is known to exist, and as text only once
        // it is known to be a string. The size test keeps out further fields.
        bool valid = entry.is_object() && entry.size() == 1 && entry.contains("score") &&
                     entry["score"].is_string() &&
                     IsWholeNumberText(entry["score"].get_ref<const std::string&>());
        if (!valid) {
            return Refuse("a country's entry is {\"score\": decimal text of a whole number}");
        }
    }
    return std::nullopt;
}

} // namespace server
