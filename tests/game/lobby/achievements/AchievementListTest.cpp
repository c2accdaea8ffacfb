// "AchievementList": drawing the rows, claims, the refresh by video, the day change, the
// countdown and the VIP cover.
#include "game/lobby/achievements/AchievementScene.h"

#include "game/player/C_DailyAchievementData.h"
#include "game/store/shop/StoreFocusType.h"

namespace {

using achievementtest::AchievementScene;
using achievementtest::At;
using K = AchievementKind;

// The order matters: tests compare the drawn rows with this list as a sequence, and EditRoom in
// the fourth place is the row that gets the VIP cover.
const std::vector<K> kToday{K::RedBlockSameTimePop, K::BlockPop, K::ClearQuest, K::EditRoom};

// Passed to the scene as its prepare step, or called from one, so the set is in the record before
// the list builds its rows.
void SetToday(recordtest::RecordWorld& w) {
    w.user().dailyAchievementData->dailyAchievementList = kToday;
}

// Hears UPDATE_ACHIEVEMENT_PROCESS.
class Ear : public engine::Component {
public:
    // A count rather than a flag, so that an event sent twice for one claim shows up.
    int heard = 0;
    engine::Object* sender = nullptr;
    K kind = K::RedBlockSameTimePop;
    void OnEvent(EVENT_TYPE, engine::Object* from, const K& k) {
        ++heard;
        sender = from;
        kind = k;
    }
};

float GaugeWidth(UI_AchievementElement* row) {
    return row->gaugeFrontTrans->sizeDelta().x;
}

// Each case builds a new scene, because the progress has to be in the record before the row is
// first drawn.
TEST(AchievementRowTest, DrawsProgressGaugeRewardAndDoneMarks) {
    struct Case {
        const char* name;
        K kind;
        int index, value;
        std::string progress;
        float ratio;
        bool done, claimable;
        std::string reward;
    };
    // The BlockPop cases walk its steps: aim 100 pays 300, aim 300 pays 700, and index 3 lies past
    // the last step, so the reward reads -1 and the button goes away. Part way, 150 of 300 gives a
    // ratio of 0.5. The "T:" marks text that went through the scene's translator.
    const Case cases[] = {
        {"fresh", K::BlockPop, 0, 0, "0/100", 0, false, false, "300"},
        {"part way", K::BlockPop, 1, 150, "150/300", 0.5f, false, false, "700"},
        // Past several aims: the shown step is claimable, the gauge stops at full.
        {"past several aims", K::BlockPop, 0, 650, "650/100", 1, false, true, "300"},
        {"every step done", K::BlockPop, 3, 900, "T:완료함", 1, true, false, "-1"},
        {"floor unit", K::RiseBuiding, 0, 1, "1/2 T:층", 0.5f, false, false, "2000"},
        {"stage unit", K::ArriveStage, 1, 5, "5/5 T:스테이지", 1, false, true, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AchievementScene s([&](recordtest::RecordWorld& w) {
            SetToday(w);
            w.data->achievementList.Find(c.kind)->SetNowProcess(c.index, c.value);
        });
        UI_AchievementElement* row = s.Row(c.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->progressText->text, c.progress);
        EXPECT_FLOAT_EQ(GaugeWidth(row), row->firstGaugeWidth * c.ratio);
        // Backs up the width check above: with a full width of 0, a gauge of 0 would match
        // whatever the ratio is.
        EXPECT_GT(row->firstGaugeWidth, 0);
        EXPECT_EQ(row->rewardAmountText->text, c.reward);
        EXPECT_EQ(row->completedImage->activeSelf(), c.done);
        EXPECT_EQ(row->completedCover->activeSelf(), c.done);
        EXPECT_EQ(row->completedIcon->activeSelf(), c.done);
        EXPECT_EQ(row->doingIcon->activeSelf(), !c.done);
        EXPECT_EQ(row->rewardButton->gameObject()->activeSelf(), !c.done);
        EXPECT_EQ(row->rewardButton->interactable(), c.claimable);
    }
}

// Both rounds draw the same rows, so the VIP flag alone decides whether the covers show.
TEST(AchievementRowTest, IconsTitlesAndTheVipCoverFromTheFourthRow) {
    for (bool vip : {false, true}) {
        SCOPED_TRACE(vip);
        AchievementScene s([&](recordtest::RecordWorld& w) {
            SetToday(w);
            w.user().SetIsActiveVip(vip);
        });
        EXPECT_EQ(s.DailyKinds(), kToday) << "today's set in the sheet's order";
        const std::vector<UI_AchievementElement*> rows = s.list->DailyRows();
        ASSERT_EQ(rows.size(), 4u);
        // Index 3 is the fourth row; the first three stay open to a player without VIP.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->vipCover->activeSelf(), !vip && i == 3) << i;
        const S_ResourceTable& table = *S_ResourceTable::Instance();
        UI_AchievementElement* red = s.Row(K::RedBlockSameTimePop);
        EXPECT_TRUE(red->blockImage->gameObject()->activeSelf());
        EXPECT_EQ(red->blockImage->sprite, table.PlainBlockPicture(BlockType::Red));
        EXPECT_EQ(red->titleText->text, "T:빨강블록동시팝업적");
        // Every row's icon shows one picture: its block colour, or else its kind's own.
        for (K kind : {K::RedBlockSameTimePop, K::BlockPop, K::ClearQuest, K::EditRoom, K::UseCoin,
                       K::CollectFurniture, K::RiseBuiding, K::ArriveStage}) {
            SCOPED_TRACE(static_cast<int>(kind));
            UI_AchievementElement* row = s.Row(kind);
            const bool block = row->blockImage->gameObject()->activeSelf();
            EXPECT_EQ(block, kind == K::RedBlockSameTimePop);
            // The two images must exclude each other: with both on, one would be drawn over the
            // other, and with both off the row would have no icon.
            EXPECT_NE(row->kindImage->gameObject()->activeSelf(), block);
            EXPECT_FALSE((block ? row->blockImage : row->kindImage)->sprite.empty());
        }
        EXPECT_EQ(s.Row(K::BlockPop)->kindImage->sprite, table.allBlockSprite);
        EXPECT_EQ(s.Row(K::UseCoin)->kindImage->sprite, table.coinSprite);
        EXPECT_EQ(s.Row(K::BlockPop)->rewardIcon->sprite, table.coinSprite);
        EXPECT_EQ(s.Row(K::ClearQuest)->rewardIcon->sprite, table.gemSprite);
        // Today's other daily kinds get no row; every general kind gets one.
        EXPECT_EQ(s.Row(K::PlayMainGame), nullptr);
        for (K general : {K::UseCoin, K::CollectFurniture, K::RiseBuiding, K::ArriveStage})
            EXPECT_NE(s.Row(general), nullptr);
        EXPECT_EQ(s.list->generalAchievementElementParent->childCount(), 4u);
        // The general rows count their positions apart from the daily ones.
        EXPECT_EQ(s.Row(K::ArriveStage)->vipCover->activeSelf(), !vip);
    }
}

TEST(AchievementRowTest, TheVipCoverClosesTheListAndOpensTheStoreAtItsVipOffer) {
    AchievementScene s(SetToday);
    s.Open();
    UI_AchievementElement* fourth = s.list->DailyRows().at(3);
    ASSERT_TRUE(fourth->vipCover->activeSelf());
    fourth->ClickVipCover();
    // Gives the list the same 40 frames to go away that Close() allows, before its object is
    // checked.
    s.Step(40);
    EXPECT_FALSE(s.list->gameObject()->activeSelf());
    ASSERT_EQ(s.store->opens, 1);
    // The pointer form of any_cast gives null when the store got no data or data of another type.
    // Stopping here keeps the value form on the next line from throwing.
    ASSERT_NE(std::any_cast<StoreFocusType>(&s.store->lastData), nullptr);
    EXPECT_EQ(std::any_cast<StoreFocusType>(s.store->lastData), StoreFocusType::Vip);
}

// The value 350 already passes the aims 100 and 300, yet a claim moves one step. The test
// therefore claims twice, for 300 and then 700 coins, and a third press finds 350 short of 600.
TEST(AchievementClaimTest, OneBatchPaysTheStepKeepsTheValueAndFliesSixIcons) {
    AchievementScene s([](recordtest::RecordWorld& w) {
        SetToday(w);
        w.data->achievementList.Find(K::BlockPop)->SetNowProcess(0, 350);
    });
    s.Open();
    UI_AchievementElement* row = s.Row(K::BlockPop);
    // Taken before the first press, so the checks below measure what the claims add and do not
    // depend on the new player's starting coins or on alarms raised while the scene was built.
    const int coins = s.Coins();
    const int alarms = s.alarms;
    Ear* ear = engine::GameObject::Create("Ear")->AddComponent<Ear>();
    achievementtest::EventManager::Instance()->AddListener<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(
        ear, &Ear::OnEvent);
    row->ClickReward();
    row->ClickReward(); // while the save is out: relative coins would pay twice
    ASSERT_TRUE(s.Settle());
    // Two presses, one batch: the second press must not start a save of its own.
    ASSERT_EQ(s.world.batches.size(), 1u);
    const achievementtest::Json step = s.Sent(0, "achievement/a5");
    // The fallback of -1 tells a field absent from the batch from one that was really sent.
    EXPECT_EQ(step.value("nowProcessIndex", -1), 1);
    // Progress is carried over whole; the aim of 100 is not taken off, which is why the next step
    // can be due at once.
    EXPECT_EQ(step.value("nowProcessValue", -1), 350);
    // The batch holds the new total, not the 300 that was added.
    EXPECT_EQ(s.Sent(0, "coin"), coins + 300);
    EXPECT_EQ(s.Coins(), coins + 300);
    EXPECT_EQ(s.Record(K::BlockPop).NowProcessIndex(), 1);
    EXPECT_EQ(ear->heard, 1);
    EXPECT_EQ(ear->kind, K::BlockPop);
    EXPECT_EQ(ear->sender, row);
    EXPECT_EQ(s.FlyingIcons(), UI_AchievementElement::kFlyingIcons);
    EXPECT_GT(s.alarms, alarms) << "the red dot is recomputed";
    EXPECT_FALSE(s.HooksLeft());
    // The value meets the next aim too: the button stays on for the next step.
    EXPECT_EQ(row->progressText->text, "350/300");
    EXPECT_TRUE(row->rewardButton->interactable());
    row->ClickReward();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Coins(), coins + 300 + 700);
    EXPECT_EQ(row->progressText->text, "350/600");
    EXPECT_FALSE(row->rewardButton->interactable());
    // Nothing due: a press pays nothing.
    s.world.batches.clear();
    // The batch log was emptied just above, so a single entry after this press would mean that it
    // saved something.
    row->ClickReward();
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.world.batches.empty());
}

// Runs the same claim through two kinds of failure, a refused save and no network, and expects the
// same clean state after both: no gems, the old step, no icons, and a button that works again.
TEST(AchievementClaimTest, AFailedOrOfflineClaimChangesNothingAndCanBeRepeated) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        AchievementScene s([](recordtest::RecordWorld& w) {
            SetToday(w);
            w.data->achievementList.Find(K::ClearQuest)->SetNowProcess(0, 1);
        });
        s.Open();
        UI_AchievementElement* row = s.Row(K::ClearQuest);
        const int gems = s.Gems();
        if (offline)
            s.online = false;
        else
            s.world.FailNextBatch();
        row->ClickReward();
        // The result is left unasserted because this claim is meant to fail; the state checks
        // below decide.
        s.Settle();
        s.Step(2);
        EXPECT_EQ(s.Gems(), gems);
        EXPECT_EQ(s.Record(K::ClearQuest).NowProcessIndex(), 0);
        EXPECT_EQ(s.FlyingIcons(), 0);
        EXPECT_FALSE(s.HooksLeft()) << "the cover hooks come off with the failure";
        EXPECT_FALSE(row->IsClaiming());
        EXPECT_TRUE(row->rewardButton->interactable());
        // Ends the offline round's outage; in the other round it was true already. The repeated
        // claim must then pay its 5 gems once.
        s.online = true;
        row->ClickReward();
        ASSERT_TRUE(s.Settle());
        EXPECT_EQ(s.Gems(), gems + 5);
        EXPECT_EQ(s.Record(K::ClearQuest).NowProcessIndex(), 1);
    }
}

// Plays the same steps with a video of another kind and with the refresh video. Both must take the
// cover down, but the first has to leave the day's set, the refresh flag and the panel as they
// were.
TEST(AchievementRefreshTest, AnyVideoEndsTheCoverAndOnlyItsOwnRebuildsTheRows) {
    for (RewardAdsType type :
         {RewardAdsType::ChargeHeart, RewardAdsType::RefreshDailyAchievement}) {
        SCOPED_TRACE(static_cast<int>(type));
        const bool own = type == RewardAdsType::RefreshDailyAchievement;
        // BlockPop starts at index 2 with 400, so if it stays in the new set, a refresh that kept
        // old progress would fail the zero checks further down.
        AchievementScene s([](recordtest::RecordWorld& w) {
            SetToday(w);
            w.data->achievementList.Find(K::BlockPop)->SetNowProcess(2, 400);
        });
        s.Open();
        ASSERT_TRUE(s.list->dailyAchievementRefreshPanel->activeSelf());
        // The draw: the colour, then the kind thinned out.
        recordtest::ScriptedRandom draws({1, 0});
        s.list->ClickRefreshAds();
        s.Step(2);
        EXPECT_TRUE(s.list->IsAdsCoverShown());
        EXPECT_TRUE(s.CoverShown());
        s.PostVideo(type);
        EXPECT_FALSE(s.list->IsAdsCoverShown());
        ASSERT_TRUE(s.Settle());
        s.Step(3);
        EXPECT_FALSE(s.CoverShown());
        EXPECT_FALSE(s.HooksLeft());
        EXPECT_EQ(s.user().dailyAchievementData->IsRefreshToday(), own);
        EXPECT_EQ(s.list->dailyAchievementRefreshPanel->activeSelf(), !own);
        // Holds in both rounds: the rows must match the record whether or not the set was changed.
        EXPECT_EQ(s.DailyKinds(), s.user().dailyAchievementData->dailyAchievementList);
        EXPECT_EQ(s.DailyKinds() == kToday, !own);
        if (own)
            for (UI_AchievementElement* row : s.list->DailyRows()) {
                EXPECT_EQ(row->achievementData->NowProcessIndex(), 0);
                EXPECT_FLOAT_EQ(GaugeWidth(row), 0);
            }
        EXPECT_TRUE(s.list->groupView->enabled()) << "the layout comes back on";
    }
}

TEST(AchievementRefreshTest, AVipRefreshComesAtOnceAndTheCoverLeavesWithTheList) {
    AchievementScene s([](recordtest::RecordWorld& w) {
        SetToday(w);
        w.user().SetIsActiveVip(true);
    });
    s.Open();
    s.list->ClickRefreshAds();
    EXPECT_FALSE(s.list->IsAdsCoverShown()) << "no video for a VIP player";
    ASSERT_TRUE(s.Settle());
    s.Step(3);
    EXPECT_TRUE(s.user().dailyAchievementData->IsRefreshToday());
    EXPECT_FALSE(s.list->dailyAchievementRefreshPanel->activeSelf());
    s.Close();
    s.Open();
    EXPECT_FALSE(s.list->dailyAchievementRefreshPanel->activeSelf()) << "gone until the next day";

    // A non-VIP video cover comes down when the list closes.
    s.user().SetIsActiveVip(false);
    // The call goes straight to the list, since its refresh panel is hidden by now. The cover has
    // to be up before Close(), or the checks after it would prove nothing.
    s.list->ClickRefreshAds();
    s.Step(2);
    ASSERT_TRUE(s.CoverShown());
    s.Close();
    EXPECT_FALSE(s.list->IsAdsCoverShown());
    EXPECT_FALSE(s.CoverShown());
}

TEST(AchievementDayTest, TheDayChangeRebuildsTheOpenListAndTheNextOpeningOfAHiddenOne) {
    const std::vector<K> next{K::YellowBlockSameTimePop, K::BlockPop, K::PlayMainGame, K::EditRoom};
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        AchievementScene s(SetToday);
        if (shown)
            s.Open();
        // The new set is written and the event fired by hand, without moving the clock, so the
        // rebuild is tested apart from how a day change is noticed.
        s.user().dailyAchievementData->dailyAchievementList = next;
        s.user().onChangeDayUpdateData.Fire();
        s.Step(3);
        // A hidden list keeps its old rows after the event and catches up when it opens.
        EXPECT_EQ(s.DailyKinds(), shown ? next : kToday);
        if (!shown) {
            s.Open();
            EXPECT_EQ(s.DailyKinds(), next) << "the opening rebuilds a stale set";
        }
        const std::vector<UI_AchievementElement*> rows = s.list->DailyRows();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_TRUE(rows[3]->vipCover->activeSelf()) << "positions counted from 0 again";
        // The third row guards the count: numbering carried on from the first four rows would put
        // it at position 6 instead of 2.
        EXPECT_FALSE(rows[2]->vipCover->activeSelf());
        // Counts the children themselves, so old rows left under the parent after the rebuild
        // would make it more than 4.
        EXPECT_EQ(s.list->dailyAchievementElementParent->childCount(), 4u);
        EXPECT_FALSE(s.list->IsReloading());
    }
}

TEST(AchievementDayTest, OpeningRedrawsRowsTheRecordMovedWhileHidden) {
    AchievementScene s(SetToday);
    // Writes to the live record without posting an event, which leaves the row out of date until
    // Open().
    s.Record(K::BlockPop).SetNowProcess(0, 100);
    EXPECT_EQ(s.Row(K::BlockPop)->progressText->text, "0/100") << "no event: still the old draw";
    s.Open();
    EXPECT_EQ(s.Row(K::BlockPop)->progressText->text, "100/100");
    EXPECT_TRUE(s.Row(K::BlockPop)->rewardButton->interactable());
}

TEST(AchievementDayTest, TheCountdownWaitsAFrameTicksAndStopsAtTheEndOfTheDay) {
    AchievementScene s(SetToday, At(2025, 3, 5, 23, 59, 50));
    s.list->remainTimeText->text = "";
    // Opens the pop-up directly because Open() runs 30 frames, which would hide the one-frame wait
    // checked next.
    S_PopUpController::Instance()->OpenPopUp(UI_PopUp_AchievementList::kPopUpId);
    EXPECT_EQ(s.list->remainTimeText->text, "") << "the first value comes a frame later";
    s.Step(1);
    // From 23:59:50 to midnight is 10 seconds.
    EXPECT_EQ(s.list->remainTimeText->text, "00:00:10");
    s.world.SetNow(At(2025, 3, 5, 23, 59, 57));
    // At 60 frames a second, 70 frames last about 1.17 seconds, enough for a one-second tick to
    // pass.
    s.Step(70);
    EXPECT_EQ(s.list->remainTimeText->text, "00:00:03");
    s.world.SetNow(At(2025, 3, 6, 0, 0, 0));
    s.Step(70);
    // Puts the clock back an hour before midnight to expose a countdown that still runs: it would
    // show 01:00:00 instead of the old 00:00:03.
    s.world.SetNow(At(2025, 3, 5, 23, 0, 0));
    s.Step(70);
    EXPECT_EQ(s.list->remainTimeText->text, "00:00:03") << "ended, keeping its last value";
    // The day-change rebuild starts it again.
    s.user().onChangeDayUpdateData.Fire();
    s.Step(3);
    // The clock still reads 23:00:00, so the restarted countdown has one hour left.
    EXPECT_EQ(s.list->remainTimeText->text, "01:00:00");
}

} // namespace
