/*
 * Runs the lobby's reward alarm decision, IsPossibleAchievementReward, over a list of cases with
 * no scene behind it. A case is plain data: achievements, today's daily kinds, milestone targets,
 * two scores and the expected answer. The test body turns that data into the table, step map and
 * record which the function takes, then makes one call and compares.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "game/lobby/S_LobbyUIController.h"

namespace {

struct FakeRecord : ILobbyRecord {
    int top = 0;
    int gained = 0;
    std::vector<AchievementKind> today;
    bool IsCompletedTutorial() const override { return true; }
    int TopScore() const override { return top; }
    int GainedRewardScore() const override { return gained; }
    std::vector<AchievementKind> TodayDailyAchievements() const override { return today; }
};

C_AchievementData Achievement(AchievementType type, AchievementKind kind, int index, int value) {
    C_AchievementData a;
    a.type = type;
    a.kind = kind;
    // Two aims, so indexes 0 and 1 are open steps and index 2 means both are done. At index 0 a
    // value of 10 meets the aim and 9 does not.
    a.aimValue = {10, 50};
    a.rewardAmount = {1, 5};
    a.SetNowProcess(index, value);
    return a;
}

// Links a target to the one before it: {100, 200} gives the entries {0, 100} and {100, 200}, keyed
// 100 and 200. Targets must rise, since the map sorts by key while the lower bound follows the
// order of the list.
std::map<int, C_AchievementDataBestScore> Steps(std::vector<int> targets) {
    std::map<int, C_AchievementDataBestScore> steps;
    int before = 0;
    for (int t : targets) {
        steps[t] = C_AchievementDataBestScore{before, t};
        before = t;
    }
    return steps;
}

struct AlarmCase {
    const char* label;
    std::vector<C_AchievementData> achievements;
    std::vector<AchievementKind> today;
    std::vector<int> steps;
    int top, gained;
    bool expected;
};

class RewardAlarm : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(RewardAlarm, LightsExactlyWhenARewardCanBeTaken) {
    const AlarmCase& c = GetParam();
    OrderedTable<AchievementKind, C_AchievementData> table;
    for (const auto& a : c.achievements)
        table.TryAdd(a.kind, a);
    FakeRecord record;
    record.top = c.top;
    record.gained = c.gained;
    record.today = c.today;
    EXPECT_EQ(S_LobbyUIController::IsPossibleAchievementReward(table, Steps(c.steps), record),
              c.expected)
        << c.label;
}

constexpr auto kGeneral = AchievementType::BestScore;
constexpr auto kDaily = AchievementType::Daily;
constexpr auto kRed = AchievementKind::RedBlockSameTimePop;
constexpr auto kBlue = AchievementKind::BlueBlockSameTimePop;

// Among the milestones, a best of 250 with 200 gained stays dark because the next target is 300,
// while 200 with 100 gained lights because 200 is reached exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardAlarm,
    ::testing::Values(
        AlarmCase{"nothing at all", {}, {}, {}, 0, 0, false},
        AlarmCase{"general step reached", {Achievement(kGeneral, kRed, 0, 10)}, {}, {}, 0, 0, true},
        AlarmCase{
            "general step not reached", {Achievement(kGeneral, kRed, 0, 9)}, {}, {}, 0, 0, false},
        AlarmCase{"past the last step, any value",
                  {Achievement(kGeneral, kRed, 2, 9999)},
                  {},
                  {},
                  0,
                  0,
                  false},
        AlarmCase{"daily reached but not today's",
                  {Achievement(kDaily, kRed, 0, 10)},
                  {kBlue},
                  {},
                  0,
                  0,
                  false},
        AlarmCase{"daily reached and today's",
                  {Achievement(kDaily, kRed, 0, 10)},
                  {kRed},
                  {},
                  0,
                  0,
                  true},
        AlarmCase{"milestone reached, not taken", {}, {}, {100, 200}, 150, 0, true},
        AlarmCase{"every milestone up to the best taken", {}, {}, {100, 200, 300}, 250, 200, false},
        AlarmCase{"last milestone taken", {}, {}, {100, 200}, 900, 200, false},
        AlarmCase{"best below the first milestone", {}, {}, {100, 200}, 99, 0, false},
        AlarmCase{"second milestone waits", {}, {}, {100, 200}, 200, 100, true}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so "second milestone waits" becomes
        // second_milestone_waits. Labels must still differ after this, or the names clash.
        std::string n;
        for (char ch : std::string(info.param.label))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

} // namespace
