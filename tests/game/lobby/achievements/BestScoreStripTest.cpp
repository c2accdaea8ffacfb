// The best-score strip of "AchievementList": claim states, gauges, the marker, the focus and
// the opening scroll, and the claims in order.
#include "game/lobby/achievements/AchievementScene.h"

#include <algorithm>
#include <tuple>

#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Canvas.h"
#include "game/player/saves/AddictionalInGameItemData.h"

namespace {

using achievementtest::AchievementScene;
using State = UI_AchievementElementBestScore::State;

constexpr int kHighest = 3000000;

AchievementScene Strip(int topScore, int gained) {
    return AchievementScene([=](recordtest::RecordWorld& w) {
        w.user().SetTopScore(topScore);
        w.user().SetGainedRewardScore(gained);
    });
}

// Searches the rows by target, skipping empty references and rows without data. A target that no
// row has gives nullptr, and the tests use the result unchecked, so a case may name only targets
// that the strip really has.
UI_AchievementElementBestScore* Milestone(AchievementScene& s, int target) {
    for (auto& ref : s.list->achievementElementBestScoreList)
        if (ref && ref->achievementData && ref->achievementData->targetScore == target)
            return ref.get();
    return nullptr;
}

// The tail is reached as the first child of the strip's parent, because it carries no achievement
// data and Milestone could not find it.
UI_AchievementElementBestScore* Tail(AchievementScene& s) {
    return s.list->achievementElementBestScoreParent->GetChild(0)
        ->gameObject()
        ->GetComponent<UI_AchievementElementBestScore>();
}

// Reads the claim state from which of the three objects is active. The sum of the bools catches
// none or several being active; that check is not fatal, so a state is still returned, with
// Claimed as the fallback.
State Shown(UI_AchievementElementBestScore* row) {
    const bool button = row->rewardButton->activeSelf();
    const bool yet = row->rewardYet->activeSelf();
    const bool done = row->rewardComplete->activeSelf();
    EXPECT_EQ(button + yet + done, 1) << "exactly one claim state shows";
    return button ? State::Claimable : yet ? State::NotYet : State::Claimed;
}

float Fill(UI_AchievementElementBestScore* row) {
    return row->gaugeFrontImageRectTrans->sizeDelta().x / row->firstGaugeWidth;
}

// Each case builds a fresh scene. The claimable row is the one next after the last claim, provided
// the best reaches it; the focus is the lowest row still in the not-yet state.
TEST(BestScoreStripTest, StatesGaugesMarkerAndFocusFollowTheBestAndTheLastClaim) {
    struct Case {
        const char* name;
        int top, gained;
        std::vector<std::pair<int, State>> states; // targets checked
        int markerAt;                              // target whose row carries it, 0 none
        bool tailMarker;
        std::vector<std::tuple<int, float, bool>> fills; // target, fill, end cap
        int focus; // target whose not-yet mark is the focus, 0 none
    };
    // In the 25000 case three targets are reached, but only 5000 can be claimed, since claims go
    // in order. The marker sits on the lowest target not below the best, here 35000, whose gauge
    // covers the stretch from 20000: (25000 - 20000) / (35000 - 20000) = 1/3. The end cap goes
    // with the gauge the best is in, so full gauges and later ones show none.
    const Case cases[] = {
        {"new player",
         0,
         0,
         {{5000, State::NotYet}, {10000, State::NotYet}, {kHighest, State::NotYet}},
         0,
         false,
         // A best at the previous target starts the gauge: its cap shows on an empty fill.
         {{5000, 0, true}, {10000, 0, false}},
         5000},
        {"best above three unclaimed targets",
         25000,
         0,
         {{5000, State::Claimable},
          {10000, State::NotYet},
          {20000, State::NotYet},
          {35000, State::NotYet}},
         35000,
         false,
         {{5000, 1, false}, {20000, 1, false}, {35000, 1.0f / 3, true}, {50000, 0, false}},
         10000},
        {"best equal to a target",
         10000,
         5000,
         {{5000, State::Claimed}, {10000, State::Claimable}, {20000, State::NotYet}},
         10000,
         false,
         {{10000, 1, false}, {20000, 0, true}},
         20000},
        {"best equal to the highest target",
         kHighest,
         2200000,
         {{2200000, State::Claimed}, {kHighest, State::Claimable}},
         kHighest,
         true,
         {{kHighest, 1, false}},
         0},
        {"every milestone claimed",
         kHighest + 5,
         kHighest,
         {{5000, State::Claimed}, {kHighest, State::Claimed}},
         0,
         true,
         {{kHighest, 1, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AchievementScene s = Strip(c.top, c.gained);
        ASSERT_EQ(s.list->achievementElementBestScoreList.size(), 15u);
        EXPECT_EQ(s.list->achievementElementBestScoreList.front()->achievementData->targetScore,
                  kHighest)
            << "highest target first";
        for (auto [target, state] : c.states) {
            SCOPED_TRACE(target);
            EXPECT_EQ(Shown(Milestone(s, target)), state);
        }
        // The count is needed because the checks inside the loop would also pass with no marker
        // showing at all.
        int markers = 0;
        for (auto& row : s.list->achievementElementBestScoreList)
            if (row->topScoreObject->activeSelf()) {
                ++markers;
                EXPECT_EQ(row->achievementData->targetScore, c.markerAt);
                EXPECT_EQ(row->topScoreText->text, std::to_string(c.top));
            }
        EXPECT_EQ(markers, c.markerAt ? 1 : 0);
        UI_AchievementElementBestScore* tail = Tail(s);
        EXPECT_EQ(tail->achievementData, nullptr);
        EXPECT_EQ(tail->topScoreObject->activeSelf(), c.tailMarker);
        EXPECT_FALSE(tail->targetScoreText->gameObject()->activeSelf());
        for (auto [target, fill, cap] : c.fills) {
            SCOPED_TRACE(target);
            UI_AchievementElementBestScore* row = Milestone(s, target);
            EXPECT_FLOAT_EQ(Fill(row), fill);
            EXPECT_EQ(row->gaugeTail->activeSelf(), cap);
        }
        // With focus 0 there is no row to look up, so the conditional keeps a null result of
        // Milestone from being dereferenced and expects an empty focus.
        engine::Transform* expected =
            c.focus ? Milestone(s, c.focus)->rewardYet->transform() : nullptr;
        EXPECT_EQ(s.list->focusButton.get(), expected);
    }
}

// Three targets stand for the three kinds of reward: 5000 gives coins, 35000 gems and 20000 an
// item.
TEST(BestScoreStripTest, RewardIconsAndAmountsByType) {
    AchievementScene s = Strip(0, 0);
    const S_ResourceTable& table = *S_ResourceTable::Instance();
    // The art's item pictures are larger than the reward button.
    engine::SpriteCatalog::Current().Register(table.InGameItemPicture(ItemType::Destroy1Block),
                                              {{160, 160}, {}, 100});
    UI_AchievementElementBestScore* coin = Milestone(s, 5000);
    UI_AchievementElementBestScore* gem = Milestone(s, 35000);
    UI_AchievementElementBestScore* item = Milestone(s, 20000);
    // The scene was built before the picture was registered, so the row has to be initialised
    // again to size it from the 160 by 160 entry.
    item->Init(item->achievementData, false, 10000); // drawn again with the art's size known
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(coin->assetImage[i]->sprite, table.coinSprite);
        EXPECT_FALSE(coin->itemImage[i]->gameObject()->activeSelf());
        EXPECT_EQ(gem->assetImage[i]->sprite, table.gemSprite);
        EXPECT_FALSE(item->assetImage[i]->gameObject()->activeSelf());
        EXPECT_TRUE(item->itemImage[i]->gameObject()->activeSelf());
        EXPECT_EQ(item->itemImage[i]->sprite, table.InGameItemPicture(ItemType::Destroy1Block));
        const engine::Vector2 size = item->itemImage[i]->rectTransform()->sizeDelta();
        EXPECT_LE(std::max(size.x, size.y), 60.0f) << "the item's picture covers its button";
    }
    // The gem amount is read from the claim button although a best of 0 leaves 35000 out of reach,
    // so a row has to fill in the texts of states it isn't showing.
    EXPECT_EQ(coin->rewardYetAmountText->text, "1000");
    EXPECT_EQ(gem->rewardButtonAmountText->text, "10");
    EXPECT_FALSE(item->rewardYetAmountText->gameObject()->activeSelf());
    EXPECT_EQ(coin->targetScoreText->text, "5000");
}

// Takes a best of 25000 through the claims at 5000, 10000 and 20000. Coins are compared with the
// amount held at the start: 1000 more after the first claim, 3000 more after the third.
TEST(BestScoreStripTest, ClaimsGoInOrderAndAnItemOpensItsPopUp) {
    AchievementScene s = Strip(25000, 0);
    s.Open();
    const int coins = s.Coins();
    const int extra = s.user().addItemCount->GetCount(ItemType::Destroy1Block);
    // Not next in order: nothing happens.
    Milestone(s, 10000)->ClickReward();
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.world.batches.empty());

    const int alarms = s.alarms;
    Milestone(s, 5000)->ClickReward();
    Milestone(s, 5000)->ClickReward(); // while the save is out
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(s.world.batches.size(), 1u);
    EXPECT_EQ(s.Sent(0, "gainedRewardScore"), 5000);
    EXPECT_EQ(s.Sent(0, "coin"), coins + 1000);
    EXPECT_EQ(s.Coins(), coins + 1000);
    EXPECT_EQ(s.FlyingIcons(), UI_AchievementElementBestScore::kFlyingIcons);
    EXPECT_EQ(Shown(Milestone(s, 5000)), State::Claimed);
    EXPECT_EQ(Shown(Milestone(s, 10000)), State::Claimable) << "the strip refreshed";
    EXPECT_EQ(s.list->focusButton.get(), Milestone(s, 20000)->rewardYet->transform());
    EXPECT_GT(s.alarms, alarms);
    EXPECT_FALSE(s.HooksLeft());

    Milestone(s, 10000)->ClickReward();
    ASSERT_TRUE(s.Settle());
    s.Step(40);
    ASSERT_EQ(Shown(Milestone(s, 20000)), State::Claimable);
    // Icons from the coin claims may still be in the air, so the item claim is checked for adding
    // none rather than for none flying.
    const int flying = s.FlyingIcons();
    Milestone(s, 20000)->ClickReward();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.user().addItemCount->GetCount(ItemType::Destroy1Block), extra + 1);
    EXPECT_EQ(s.Coins(), coins + 3000);
    // A single opening over the whole test also shows that the two coin claims did not open the
    // pop-up.
    ASSERT_EQ(s.gainItem->opens, 1);
    EXPECT_EQ(std::any_cast<ItemType>(s.gainItem->lastData), ItemType::Destroy1Block);
    EXPECT_LE(s.FlyingIcons(), flying) << "an item flies no icons";
    EXPECT_EQ(s.user().gainedRewardScore, 20000);
    EXPECT_EQ(Shown(Milestone(s, 35000)), State::NotYet) << "its target is not reached";
}

// A best of 6000 reaches the 5000 target. The first save is made to fail and the second is let
// through, so the same row shows both that nothing was kept and that the claim isn't stuck.
TEST(BestScoreStripTest, AFailedClaimChangesNothingAndCanBeRepeated) {
    AchievementScene s = Strip(6000, 0);
    s.Open();
    const int coins = s.Coins();
    s.world.FailNextBatch();
    Milestone(s, 5000)->ClickReward();
    s.Settle();
    EXPECT_EQ(s.Coins(), coins);
    EXPECT_EQ(s.user().gainedRewardScore, 0);
    EXPECT_EQ(Shown(Milestone(s, 5000)), State::Claimable);
    EXPECT_FALSE(s.HooksLeft());
    // The retry below relies on the row having left its claiming state.
    EXPECT_FALSE(Milestone(s, 5000)->IsClaiming());
    Milestone(s, 5000)->ClickReward();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Coins(), coins + 1000);
    EXPECT_EQ(s.user().gainedRewardScore, 5000);
}

// A new player has a focus to scroll to, the 5000 row; with everything claimed there is none, and
// the strip has to stay at its left end.
TEST(BestScoreStripTest, OpeningScrollsTheFocusInFromTheRightAndStops) {
    struct Case {
        const char* name;
        int top, gained;
        bool moves;
    };
    for (const Case& c :
         {Case{"new player", 0, 0, true}, Case{"all claimed", kHighest, kHighest, false}}) {
        SCOPED_TRACE(c.name);
        AchievementScene s = Strip(c.top, c.gained);
        // Starting from the middle shows that opening resets the position; from 0 the check would
        // pass without any reset.
        s.list->bestScoreScrollRect->SetHorizontalNormalizedPosition(0.5f);
        S_PopUpController::Instance()->OpenPopUp(UI_PopUp_AchievementList::kPopUpId);
        s.Step(1);
        EXPECT_FLOAT_EQ(s.list->bestScoreScrollRect->horizontalNormalizedPosition(), 0)
            << "opened at its left end";
        s.Step(240);
        const float settled = s.list->bestScoreScrollRect->horizontalNormalizedPosition();
        s.Step(30);
        EXPECT_FLOAT_EQ(s.list->bestScoreScrollRect->horizontalNormalizedPosition(), settled);
        EXPECT_EQ(settled > 0, c.moves) << settled;
        if (c.moves) {
            engine::Canvas::UpdateCanvases();
            // Dividing by a width of 1080 gives a share of the screen. The focus comes in from the
            // right, so it has to stop on the line or left of it by less than 0.05, which is 54
            // units.
            const float x = s.list->focusButton->position().x / 1080.0f;
            EXPECT_LE(x, UI_PopUp_AchievementList::kFocusLine);
            EXPECT_GT(x, UI_PopUp_AchievementList::kFocusLine - 0.05f) << "stopped at the line";
        }
    }
}

} // namespace
