/*
 * Checks how a finished quest's reward is drawn, saved and shown. The plain tests feed scripted
 * numbers to QuestRewardDraw and read back the result and the ranges asked for, so a changed
 * weight or an extra draw is noticed. The fixture tests open the GainReward pop-up for a signed-in
 * player: one batch is saved under the loading cover, the gift show plays, and one page per part
 * of the reward leads back to the lobby. A refused batch leaves the player unchanged, and the
 * retry sends what was already drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/M_GameManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/lobby/reward/QuestRewardDraw.h"
#include "game/lobby/reward/UI_PopUp_GainReward.h"
#include "game/lobby/reward/UI_PopUp_OpenGiftShow.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_Inventory.h"
#include "game/player/RecordWorld.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;

C_ItemStaticInfo Item(int id, BuyType buy, int max, BrandType brand = BrandType::Brand1) {
    C_ItemStaticInfo info;
    info.id = id;
    info.buyType = buy;
    info.maxHaveAmount = max;
    info.brandType = brand;
    return info;
}

// The running sums of the weights are 1, 11, 36, 86, 186 and 326, and a draw belongs to the first
// sum above it. So 10 still gives 50 gems while 11 gives 30; the cases sit on both sides of each
// inner sum.
TEST(QuestRewardDraw, GemAmountAtTheWeightEdges) {
    // Weights 1, 10, 25, 50, 100, 140 of 326.
    const std::vector<std::pair<int, int>> cases = {{0, 100},  {1, 50},  {10, 50}, {11, 30},
                                                    {35, 30},  {36, 15}, {85, 15}, {86, 10},
                                                    {185, 10}, {186, 5}, {325, 5}};
    for (auto [r, gems] : cases) {
        ScriptedRandom draws({r});
        EXPECT_EQ(QuestRewardDraw::GemAmount(), gems) << r;
        EXPECT_EQ(draws.Asked(), (std::vector<std::pair<int, int>>{{0, 326}}));
    }
}

// A piece's weight is its maximum less the number owned, for coin-bought items alone: 101 has 3 -
// 1 = 2 and 104 has 1 - 0 = 1, so the second draw is out of 3. Draws 0 and 1 fall to 101, and 2
// falls to 104.
TEST(QuestRewardDraw, FurnitureByFirstMissionChanceAndRoomLeft) {
    OrderedTable<int, C_ItemStaticInfo> items;
    items.TryAdd(101, Item(101, BuyType::Coin, 3)); // owned 1: weight 2
    items.TryAdd(102, Item(102, BuyType::Gem, 5));  // gem-bought: never
    items.TryAdd(103, Item(103, BuyType::Coin, 3)); // owned 3: never
    items.TryAdd(104, Item(104, BuyType::Coin, 1)); // owned 0: weight 1
    items.TryAdd(209, Item(209, BuyType::Gem, 1));
    std::map<int, int> owned = {{101, 1}, {103, 3}};
    auto count = [&](int id) { return owned.count(id) ? owned[id] : 0; };

    struct Case {
        const char* name;
        bool firstDone;
        int owned209;
        std::deque<int> draws;
        int item;
        bool first;
        std::size_t asked;
    };
    const Case cases[] = {
        {"first quest: the fixed piece, no draw", false, 0, {}, 209, true, 0},
        {"first quest with the piece at its maximum: the draw", false, 1, {4, 0}, 101, false, 2},
        {"weights in table order: 0 and 1 give the first", true, 0, {0, 1}, 101, false, 2},
        {"the last of the weights gives the second", true, 0, {0, 2}, 104, false, 2},
        {"5 of 100 misses", true, 0, {5}, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owned[209] = c.owned209;
        ScriptedRandom draws(c.draws);
        const QuestRewardDraw::Furniture f = QuestRewardDraw::Item(c.firstDone, items, count);
        EXPECT_EQ(f.itemId, c.item);
        EXPECT_EQ(f.firstMission, c.first);
        ASSERT_EQ(draws.Asked().size(), c.asked);
        // The chance is asked before the piece: 4 out of 100 is under 5 and goes on to the
        // weights, while 5 is not and ends the draw there.
        if (c.asked == 2) {
            EXPECT_EQ(draws.Asked()[0], (std::pair<int, int>{0, 100}));
            EXPECT_EQ(draws.Asked()[1], (std::pair<int, int>{0, 3}));
        }
    }
    // Every coin-bought item at its maximum: the chance comes up but nothing is left.
    owned = {{101, 3}, {103, 3}, {104, 1}};
    // The weights now sum to 0. The scripted 0 passes the 5 in 100 chance, so drawnByChance is set
    // although itemId is -1; the flag alone is no proof that there is a piece to grant.
    ScriptedRandom draws({0});
    const QuestRewardDraw::Furniture none = QuestRewardDraw::Item(true, items, count);
    EXPECT_EQ(none.itemId, -1);
    EXPECT_TRUE(none.drawnByChance);
}

// "GainReward" with "OpenGiftShow", "ButtonNotice" and the loading cover on a signed-in
// new player; the item table holds the first-mission piece and one coin-bought piece.
class GainRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Translate::SetTranslator([](std::string_view key) {
            if (key == "미션클리어보석획득텍스트")
                return std::string("gems &x");
            if (key == "미션클리어코인획득텍스트")
                return std::string("coins &x");
            if (key == "가구획득텍스트")
                return std::string("item &x");
            return "T:" + std::string(key);
        });
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        world.data->itemStaticInfo.Clear();
        world.data->itemStaticInfo.TryAdd(209, Item(209, BuyType::Gem, 1, BrandType::Brand0));
        world.data->itemStaticInfo.TryAdd(301, Item(301, BuyType::Coin, 2));
        // Left one short of 5, so the single piece granted by the first quest has to bring the
        // count to exactly 5.
        world.data->achievementList.Find(AchievementKind::CollectFurniture)->SetNowProcess(0, 4);
        engine::SceneManager::RegisterScene("TestReward", [this](engine::Scene) { Build(); });
        engine::SceneManager::LoadScene("TestReward");
        Step(0.02f, 2);
        // The batch is copied when the cover comes on, before the outcome of the save is known. A
        // refused batch is therefore recorded too, and batches.size() counts attempts, not
        // successes.
        world.facade->loadingCoverOn.Subscribe(
            [this] { batches.push_back(world.facade->SaveTargetData()); });
        coverHooks = world.facade->loadingCoverOn.size();
    }
    void TearDown() override { Translate::SetTranslator(nullptr); }

    void Build() {
        auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        auto* popUps =
            engine::GameObject::CreateWith<engine::RectTransform>("PopUps", canvasGo->transform());
        static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
        popUps->AddComponent<S_PopUpController>();
        reward = UI_PopUp_GainReward::Create(popUps->transform());
        reward->goLobby = [this] { ++lobbyCalls; };
        gift = UI_PopUp_OpenGiftShow::Create(popUps->transform());
        notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
        S_LoadingPanelController::Create(canvasGo->transform());
    }
    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    void Open() {
        S_PopUpController::Instance()->OpenPopUp("GainReward");
        ASSERT_TRUE(world.Settle());
    }
    int Gems() { return world.user().assetData->nowGem; }
    int Coins() { return world.user().assetData->nowCoin; }
    int Owned(int id) { return world.user().inventory->GetHaveItemCount(id); }
    // Compares with the count taken in SetUp, which includes the fixture's own handler, so true
    // means the save left no subscription of its own behind.
    bool CoverHooksGone() const { return world.facade->loadingCoverOn.size() == coverHooks; }
    // Runs the gift show and presses OK until the way back is asked for; the page texts.
    std::vector<std::string> Pages() {
        std::vector<std::string> texts;
        Step(0.1f, 32);
        EXPECT_FALSE(gift->isNowOpen);
        // Each text is read before its OK is pressed, and the OK on the last page raises
        // lobbyCalls, which ends the loop. The limit of 5 keeps a pop-up that never asks for the
        // way back from hanging the test.
        for (int i = 0; i < 5 && lobbyCalls == 0; ++i) {
            EXPECT_TRUE(reward->isNowOpen);
            texts.push_back(reward->itemNameText->text);
            reward->ClickOk();
            Step(0.1f, 3);
        }
        return texts;
    }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    UI_PopUp_GainReward* reward = nullptr;
    UI_PopUp_OpenGiftShow* gift = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    std::vector<Json> batches;
    std::size_t coverHooks = 0;
    int lobbyCalls = 0;
};

TEST_F(GainRewardTest, FirstQuestGrantsEverythingInOneBatchThenThreePages) {
    // The furniture needs no number of its own, because the first mission is still open and piece
    // 209 is not owned yet; that is why one scripted value is enough for the whole reward.
    ScriptedRandom draws({0}); // 100 gems
    const int gems = Gems(), coins = Coins();
    Open();
    // Coins, gems, item, achievement step and mission flag must travel in the same batch. If the
    // flag were saved apart, a failure between the two saves could mark the mission done without
    // its reward.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(world.Keys(batches[0]),
              (std::vector<std::string>{"achievement/a31", "coin", "gem", "inventory/i209",
                                        "isCompletedFirstMission"}));
    EXPECT_EQ(Gems(), gems + 100);
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(Owned(209), 1);
    EXPECT_TRUE(world.user().isCompletedFirstMission);
    EXPECT_EQ(
        int(world.data->achievementList.Find(AchievementKind::CollectFurniture)->NowProcessValue()),
        5);
    EXPECT_TRUE(M_GameManager::Instance()->isTurnRateUs);
    const Json stored = world.ReadUser();
    EXPECT_EQ(stored["gem"], Json(gems + 100));
    EXPECT_EQ(stored["coin"], Json(coins + 500));
    EXPECT_EQ(stored["isCompletedFirstMission"], Json(true));
    EXPECT_TRUE(CoverHooksGone());
    EXPECT_FALSE(reward->isNowOpen) << "hidden while the gift opens";
    EXPECT_TRUE(gift->isNowOpen);

    EXPECT_EQ(Pages(), (std::vector<std::string>{"gems 100", "coins 500", "item T:아이템209"}));
    EXPECT_EQ(lobbyCalls, 1);
    EXPECT_EQ(reward->itemBackImage->color.r, reward->builderBrandBackColor.r)
        << "a Brand0 piece sits on the builder's colour";
    reward->ClickOk();
    EXPECT_EQ(lobbyCalls, 1) << "the way back is asked once";
    EXPECT_EQ(draws.Asked().size(), 1u) << "only the gems were drawn";
}

TEST_F(GainRewardTest, WithoutFurnitureTwoPagesLeadBack) {
    world.user().isCompletedFirstMission = true;
    // 325 is the last of the 326 possible values and gives 5 gems; 50 is not under 5, so no piece
    // follows. The batch must then leave out the inventory, achievement and mission keys as well.
    ScriptedRandom draws({325, 50}); // 5 gems; the 5 in 100 misses
    const int gems = Gems();
    Open();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(world.Keys(batches[0]), (std::vector<std::string>{"coin", "gem"}));
    EXPECT_EQ(Gems(), gems + 5);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"gems 5", "coins 500"}));
    EXPECT_EQ(lobbyCalls, 1);
}

// A refused save changes nothing and offers a retry that cannot be put away; the retry
// sends the same reward without drawing again.
TEST_F(GainRewardTest, RetryOfAFailedSaveSendsTheSameReward) {
    ScriptedRandom draws({36}); // 15 gems, first quest: the fixed piece
    const int gems = Gems(), coins = Coins();
    world.FailNextBatch();
    Open();
    Step(0.1f, 3);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_TRUE(notice->isNowOpen);
    EXPECT_FALSE(gift->isNowOpen);
    EXPECT_EQ(Gems(), gems);
    EXPECT_EQ(Owned(209), 0);
    EXPECT_FALSE(world.user().isCompletedFirstMission);
    EXPECT_TRUE(CoverHooksGone());
    EXPECT_EQ(engine::ui::FindButton("Canvas/PopUps/ButtonNotice/Panel/CloseButton"), nullptr);
    // Both ways of putting the notice away are tried, its own close call and closing the top
    // layer. If either worked, the player would lose the button that resends the reward.
    notice->ClickClosePopUp();
    S_PopUpController::Instance()->ClosePopUpLastLayer(); // the back key
    Step(0.1f, 5);
    EXPECT_TRUE(notice->isNowOpen);
    // Opened again by id meanwhile: nothing is drawn or sent.
    S_PopUpController::Instance()->OpenPopUp("GainReward");
    EXPECT_EQ(batches.size(), 1u);

    notice->ClickButton();
    ASSERT_TRUE(world.Settle());
    ASSERT_EQ(batches.size(), 2u);
    // The refused batch can carry an entry under bad#key that is no part of the reward. It is
    // erased from a copy, so the comparison covers the reward alone.
    Json first = batches[0];
    first.erase(world.UserPath("bad#key"));
    EXPECT_EQ(batches[1], first);
    EXPECT_EQ(Gems(), gems + 15);
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(Owned(209), 1);
    EXPECT_TRUE(world.user().isCompletedFirstMission);
    // Still one draw after two attempts: the 36 that gave 15 gems is used again, not drawn anew.
    EXPECT_EQ(draws.Asked().size(), 1u);
    EXPECT_TRUE(gift->isNowOpen);
    EXPECT_EQ(Pages().size(), 3u);
}

} // namespace
