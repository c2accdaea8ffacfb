/*
 * Checks the shipped data sheets against rules that other code and the later tests lean on. The
 * fixture creates a data manager, which has its tables filled by the time it is attached, and the
 * tests then only read them: furniture, achievements, best-score steps and model rooms. Limits are
 * mostly ranges, so the sheets can be rebalanced without touching the tests, while ids named in
 * code and links between rows are checked exactly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/services/Services.h"
#include "game/core/VarList.h"
#include "game/core/board/ItemType.h"
#include "game/player/M_DataManager.h"
#include "game/tower/records/RoomGridRules.h"
#include "support/TempDir.h"

namespace {

// The sheets the game ships, read from the project's data folder.
class ShippedData : public ::testing::Test {
protected:
    // The persistent folder is redirected before the manager is attached, so the manager never
    // starts with another folder in place. No test steps the driver, so loading has to be complete
    // when AddComponent returns.
    ShippedData() {
        engine::Services::UsePersistentDataFolder(dir.path());
        data = engine::GameObject::Create("DataManager")->AddComponent<M_DataManager>();
    }
    // The order of these members matters: the folder and the driver exist before the constructor
    // body creates a game object, and the folder is destroyed last.
    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
};

TEST_F(ShippedData, LoadsWithoutErrorsOrWarnings) {
    EXPECT_TRUE(data->sheetErrors().empty()) << testing::PrintToString(data->sheetErrors());
    EXPECT_TRUE(data->sheetWarnings().empty()) << testing::PrintToString(data->sheetWarnings());
}

TEST_F(ShippedData, FurnitureTable) {
    ASSERT_GE(data->itemStaticInfo.size(), 64u);
    EXPECT_EQ(data->itemData.size(), data->itemStaticInfo.size()) << "ids are unique";
    for (int brand = 0; brand < kBrandTypeCount; ++brand)
        EXPECT_GE(data->brandItemStaticInfo[static_cast<BrandType>(brand)].size(), 5u) << brand;

    std::set<SkillType> skills;
    for (const auto& [id, item] : data->itemStaticInfo) {
        SCOPED_TRACE("item " + std::to_string(id));
        // Floor pieces may be up to 4 cells along x and z but only 3 high. Wall pieces may be up
        // to 4 along y and z but must have an x size of 1.
        const bool ground = item.layer == ItemLayer::GroundFurniture;
        EXPECT_TRUE(ground || item.layer == ItemLayer::AerialFurniture);
        for (float side : {item.size.x, item.size.y, item.size.z}) {
            EXPECT_GE(side, 1);
            EXPECT_LE(side, 4);
        }
        if (ground)
            EXPECT_LE(item.size.y, 3);
        else
            EXPECT_EQ(item.size.x, 1) << "wall pieces stand one cell out of the wall";
        EXPECT_GT(item.price, 0);
        EXPECT_GE(item.maxHaveAmount, 1);
        EXPECT_LE(item.maxHaveAmount, 5);
        EXPECT_GT(item.skillEffect, 0);
        skills.insert(item.skillType);
    }
    // Collected over the whole table, so removing the last piece with a given skill fails here
    // even though the remaining rows are all valid.
    EXPECT_EQ(skills.size(), static_cast<std::size_t>(kSkillTypeCount));

    // About one in six is bought with gems.
    const double gemShare =
        double(data->gemFurnitureList.size()) / double(data->itemStaticInfo.size());
    EXPECT_GT(gemShare, 1.0 / 9);
    EXPECT_LT(gemShare, 1.0 / 4);

    // The ids other parts of the game name.
    const int named[] = {VarList::tutorialBuyItemId,          VarList::firstMissionRewardtemId,
                         VarList::dailyProductPackage1ItemId, VarList::dailyProductPackage2ItemId,
                         VarList::dailyProductPackage3ItemId, VarList::dailyProductPackage4ItemId,
                         VarList::dailyProductPackage5ItemId, VarList::dailyProductPackage6ItemId};
    for (int id : named)
        EXPECT_TRUE(data->itemStaticInfo.Contains(id)) << id;
    // The tutorial buys it with the new player's coins as the first card of its brand.
    const C_ItemStaticInfo* tutorial = data->itemStaticInfo.Find(VarList::tutorialBuyItemId);
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->buyType, BuyType::Coin);
    // The position in the brand's list counts, not just membership: a piece placed ahead of this
    // one in the same brand breaks the rule.
    EXPECT_EQ(data->brandItemStaticInfo[tutorial->brandType].front(), VarList::tutorialBuyItemId);
}

TEST_F(ShippedData, AchievementTables) {
    // The kinds have a gap between 8 and 30. The size check makes this list complete, so a new
    // kind in the sheet has to be added here too.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 30, 31, 32, 33};
    ASSERT_EQ(data->achievementList.size(), std::size(kinds));
    for (int kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const C_AchievementData* a = data->achievementList.Find(static_cast<AchievementKind>(kind));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->type, kind < 30 ? AchievementType::Daily : AchievementType::General);
        EXPECT_GE(a->aimValue.size(), 3u);
        // Aims and rewards are matched by index, so a shorter reward list would leave the last
        // steps without one.
        EXPECT_EQ(a->rewardAmount.size(), a->aimValue.size());
        for (std::size_t i = 0; i < a->aimValue.size(); ++i) {
            // The first aim is compared with 0, so it must be positive; each later one must exceed
            // the aim before it, equal values being refused.
            EXPECT_GT(a->aimValue[i], i ? a->aimValue[i - 1] : 0) << "steps ascend";
            EXPECT_GT(a->rewardAmount[i], 0);
        }
        EXPECT_NE(a->rewardType, AchievementRewardType::Item);
        EXPECT_FALSE(a->title.empty());
        // Both placeholders must be in the text as written; a description lacking either one
        // fails.
        EXPECT_NE(a->description.find("&x"), std::string::npos);
        EXPECT_NE(a->description.find("&y"), std::string::npos);
    }

    const auto& steps = data->achievementBestScoreList;
    EXPECT_GE(steps.size(), 13u);
    EXPECT_LE(steps.size(), 17u);
    EXPECT_LE(steps.begin()->first, 10000);
    EXPECT_GE(steps.rbegin()->first, 1000000);
    EXPECT_LE(steps.rbegin()->first, 10000000);
    std::set<AchievementRewardType> rewardTypes;
    // Carries the previous target along the ascending steps. If the targets began 5000, 20000, the
    // first step would have to name 0 as its predecessor and the second 5000, so inserting a step
    // also means correcting the one after it.
    int before = 0;
    for (const auto& [target, step] : steps) {
        EXPECT_EQ(step.beforeTargetScore, before) << target;
        EXPECT_GT(step.rewardAmount, 0) << target;
        if (step.rewardType == AchievementRewardType::Item) {
            // For an item reward the id is an in-game item type, not a furniture id, and must lie
            // between these two enum values.
            EXPECT_GE(step.rewardItemId, static_cast<int>(ItemType::Destroy1Block)) << target;
            EXPECT_LE(step.rewardItemId, static_cast<int>(ItemType::Refill)) << target;
        }
        rewardTypes.insert(step.rewardType);
        before = target;
    }
    EXPECT_EQ(rewardTypes.size(), 3u) << "coins, gems and in-game items";
}

TEST_F(ShippedData, EveryModelRoomFitsItsLayoutWithoutCollision) {
    ASSERT_GE(data->modelRoomList.size(), 4u);
    EXPECT_TRUE(data->modelRoomList.Contains(1));
    // Gives the rules each piece's table entry by id, so a room is checked against the sizes in
    // the shipped furniture table.
    const auto lookup = [this](int id) { return data->itemStaticInfo.Find(id); };
    for (const auto& [id, model] : data->modelRoomList) {
        SCOPED_TRACE("model room " + std::to_string(id));
        EXPECT_FALSE(model.title.empty());
        const auto room = model.ToRoomData({2, 3});
        EXPECT_GE(room->itemList.size(), 5u);
        EXPECT_NE(room->wallType, WallType::None);
        // Returns the list of problems found, not a yes or no, so a failure prints what is wrong
        // with the room.
        const auto problems = RoomGridRules::FindPlacementProblems(*room, lookup);
        EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    }
}

} // namespace
