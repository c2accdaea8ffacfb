// The store pop-up: its opening and focus scroll, its listeners, the countdown, the sale
// refresh and the package panel.
#include "game/store/shop/StoreScene.h"

#include "game/backend/clock/DayCountdown.h"
#include "game/core/VarList.h"
#include "game/player/daily/DailyProductData.h"
#include "game/player/daily/DailySaleData.h"
#include "game/store/daily/UI_DailySaleElement.h"

namespace {

using storetest::At;
using storetest::StoreScene;

// 1 is the top of the scroll and 0 is its bottom end.
float Position(StoreScene& s) {
    return s.store->scrollRect->verticalNormalizedPosition();
}

// A header in the middle of the scroll, which can be brought to the focus line.
engine::Transform* MidHeader(StoreScene& s) {
    return s.store->scrollRect->content->transform()->Find("PackageHeader");
}

// Opens the store with different focuses and checks where the scroll comes to rest, in the lobby's
// copy and in another scene's.
TEST(StoreOpeningTest, TheLobbyCopyScrollsItsFocusIntoViewAndStops) {
    struct Case {
        const char* name;
        bool isLobby;
        StoreFocusType focus;
        bool midHeader; // the VIP focus aimed at a header that can reach the line
        bool expectMoved;
        bool expectAtLine; // else the scroll rests where it began or at its bottom end
    };
    // The puzzle rows use the middle header on purpose: it could reach the line, so a still scroll
    // shows that this copy ignores the focus.
    const Case cases[] = {
        {"lobby none", true, StoreFocusType::None, false, false, false},
        // The packs open at the top: their header already sits above the line.
        {"lobby asset", true, StoreFocusType::Asset, false, false, false},
        // The VIP header cannot rise to the line: the scroll stops at its bottom end.
        {"lobby vip", true, StoreFocusType::Vip, false, true, false},
        {"lobby vip, mid header", true, StoreFocusType::Vip, true, true, true},
        {"puzzle asset", false, StoreFocusType::Asset, true, false, false},
        {"puzzle vip", false, StoreFocusType::Vip, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreScene s(c.isLobby);
        if (c.midHeader)
            s.store->vipHeaderTrans = MidHeader(s);
        // The scroll starts at the top whatever was left from before.
        s.store->scrollRect->SetVerticalNormalizedPosition(0.5f);
        // The header has to be replaced before this call, because opening is what starts the
        // scroll.
        s.Open(c.focus);
        s.Step(240);
        // Four seconds are given to settle. One more second then shows that nothing keeps pushing
        // the scroll.
        const float settled = Position(s);
        s.Step(60);
        EXPECT_FLOAT_EQ(Position(s), settled) << "the scroll keeps still once it has stopped";
        // The small margin below 1 keeps rounding at the top from counting as a move.
        EXPECT_EQ(settled < 0.999f, c.expectMoved) << settled;
        const float height = UI_PopUp_Store::FocusHeight(s.store->vipHeaderTrans.get());
        if (c.expectAtLine) {
            // The header may pass the line slightly, by less than 0.012, but must not stop short
            // of it.
            EXPECT_GE(height, UI_PopUp_Store::kFocusHeight);
            EXPECT_LT(height, UI_PopUp_Store::kFocusHeight + 0.012f);
        } else if (c.expectMoved) {
            EXPECT_FLOAT_EQ(settled, 0);
        }
    }
}

// Unlike the focus given on opening, a click on the VIP cover must scroll outside the lobby too.
TEST(StoreOpeningTest, VipCoverScrollsInEveryCopy) {
    for (bool isLobby : {true, false}) {
        SCOPED_TRACE(isLobby);
        StoreScene s(isLobby);
        s.store->vipHeaderTrans = MidHeader(s);
        // Opened without a focus, so any movement comes from the click.
        s.Open();
        s.store->ClickVipCover();
        s.Step(240);
        const float height = UI_PopUp_Store::FocusHeight(s.store->vipHeaderTrans.get());
        EXPECT_GE(height, UI_PopUp_Store::kFocusHeight);
        EXPECT_LT(height, UI_PopUp_Store::kFocusHeight + 0.012f);
    }
}

TEST(StoreOpeningTest, SlidesInUnderItsDecorationAndBackOut) {
    StoreScene s;
    engine::Transform* panel = s.store->popUpTrans.get();
    engine::Transform* deco = s.store->topDecoTrans.get();
    // Before the first opening the panel already waits at its starting place.
    EXPECT_EQ(panel->localPosition().y, s.store->popUpMoveBeforePos.y);
    s.Open();
    EXPECT_FLOAT_EQ(panel->localPosition().y, s.store->popUpMoveAfterPos.y);
    // The decoration is compared with a tolerance, the panel exactly.
    EXPECT_NEAR(deco->localPosition().y, s.store->topDecoMovePos.y, 0.01f);
    EXPECT_NEAR(s.store->popUpBackImage->color.a, 0.7f, 1e-4f);
    s.Close();
    // Closing must switch the object off and also put panel and decoration back, or the next
    // opening would begin from the wrong place.
    EXPECT_FALSE(s.store->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->localPosition().y, s.store->popUpMoveBeforePos.y);
    EXPECT_FLOAT_EQ(deco->localPosition().y, s.store->topDecoFirstPos.y);
}

TEST(StoreOpeningTest, StartWritesPricesAndSetsTheCoversOfEachCopy) {
    struct Case {
        bool isLobby;
        bool vip;
        bool saleCover, ribbon, vipBuyCover, refresh;
    };
    // For a VIP the lobby copy swaps the sale cover and ribbon for the buy cover. The other
    // scene's copy shows none of the four, whether or not the player is VIP.
    const Case cases[] = {
        {true, false, true, true, false, true},
        {true, true, false, false, true, true},
        {false, false, false, false, false, false},
        {false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isLobby << c.vip);
        StoreScene s(c.isLobby);
        // The covers are set when the store starts: rebuild the scene for a VIP.
        if (c.vip) {
            s.user().SetIsActiveVip(true);
            // Runs the scene factory again with the same copy, while the world and its player
            // stay. The subscriber counts are not taken again.
            engine::SceneManager::LoadScene("StoreScene");
            s.Step(2);
            // The first store went with its scene, so the new one is looked up under the pop-up
            // controller's object.
            s.store = S_PopUpController::Instance()
                          ->gameObject()
                          ->transform()
                          ->Find("Store")
                          ->gameObject()
                          ->GetComponent<UI_PopUp_Store>();
        }
        s.Open();
        EXPECT_EQ(s.store->vipDailySalesCoverObject->activeSelf(), c.saleCover);
        EXPECT_EQ(s.store->vipRibbonObject->activeSelf(), c.ribbon);
        EXPECT_EQ(s.store->vipBuyCoverObject->activeSelf(), c.vipBuyCover);
        EXPECT_EQ(s.store->dailySaleRefreshPanel->activeSelf(), c.refresh);
        // The price texts and the price table share one order, that of the daily product types.
        for (int t = 0; t < kDailyProductTypeCount; ++t)
            EXPECT_EQ(s.store->packagePriceText[t]->text, VarList::packagePrice[t]);
        EXPECT_EQ(s.store->vipPriceText->text, "$ 9.99");
    }
}

TEST(StoreCountdownTest, CountsToTheEndOfTheServerDayAndStops) {
    // The clock here moves only when set.
    StoreScene s(true, At(2025, 3, 5, 23, 59, 50));
    s.Open();
    // From 23:59:50 to midnight is ten seconds, and both countdowns use the same day end.
    EXPECT_EQ(s.store->dailySaleRemainTimeText->text, "00:00:10");
    EXPECT_EQ(s.store->dailyProductRemainTimeText->text, "00:00:10");
    s.world.SetNow(At(2025, 3, 5, 23, 59, 58));
    // 70 frames are a little over a second, enough for a text that is redrawn once a second.
    s.Step(70);
    EXPECT_EQ(s.store->dailySaleRemainTimeText->text, "00:00:02");
    EXPECT_EQ(s.store->dailyProductRemainTimeText->text, "00:00:02");
    // At the end the texts keep their last value and the countdown is over for good.
    s.world.SetNow(At(2025, 3, 6, 0, 0, 0));
    s.Step(70);
    EXPECT_EQ(s.store->dailySaleRemainTimeText->text, "00:00:02");
    // The clock goes back to an hour before midnight. A countdown still running would now write
    // 01:00:00.
    s.world.SetNow(At(2025, 3, 5, 23, 0, 0));
    s.Step(70);
    EXPECT_EQ(s.store->dailySaleRemainTimeText->text, "00:00:02");
    // Reopening counts again.
    s.Close();
    s.Open();
    EXPECT_EQ(s.store->dailySaleRemainTimeText->text, "01:00:00");
    // Fractions are cut off, so 59.99 gives 59 seconds, and negative values become zero. 3661 is
    // one hour, one minute and one second.
    for (auto [seconds, text] : {std::pair{0.0, "00:00:00"},
                                 {-5.0, "00:00:00"},
                                 {59.99, "00:00:59"},
                                 {3661.0, "01:01:01"},
                                 {86399.0, "23:59:59"}})
        EXPECT_EQ(DayCountdown::Format(seconds), text);
}

TEST(StoreListenerTest, GrantsOnlyWhileShownAndACompletionWaitsForTheNextOpening) {
    StoreScene s;
    const int gems = s.Gems();
    // Bought while the store is closed: the purchase completes, but nobody grants it.
    s.BuyProduct(IAPProductType::Gem1);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), gems) << "the closed store hears nothing";
    EXPECT_EQ(s.Owed(), std::vector<IAPProductType>{IAPProductType::Gem1});
    // Opening picks up the purchase that is still owed and grants its 1500 gems.
    s.Open();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), gems + 1500);
    EXPECT_TRUE(s.Owed().empty());
    s.Close();
    // No purchase stands behind this event, so nothing is owed and nothing waits for a later
    // opening.
    s.Post(IAPProductType::Gem2);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Gems(), gems + 1500) << "a completion posted to the closed store is not heard";
}

TEST(StoreListenerTest, PackageItemBoughtElsewhereRedrawsTheHiddenPanel) {
    StoreScene s;
    DailyProductData& product = *s.user().dailyProductData;
    product.dailyProductType = DailyProductType::Package3;
    // Draws the panel for Package3 with the item not yet maxed, which gives an uncovered starting
    // point.
    s.store->UpdateDailyProductElement();
    EXPECT_FALSE(s.store->dailyProductCoverImage->activeSelf());
    // Changing the inventory alone redraws nothing. The panel waits for the event posted below.
    s.user().inventory->haveItemCount[SecureInt(409)] = SecureInt(99);
    auto post = [](int itemId) {
        storetest::EventManager::Instance()->PostNotification<EVENT_TYPE::BUY_FURNITURE>(nullptr,
                                                                                         itemId);
    };
    // Item 409 is already at its maximum, so a redraw here would raise the cover. It stays down
    // because 310 belongs to another package.
    post(310); // not today's package item
    EXPECT_FALSE(s.store->dailyProductCoverImage->activeSelf());
    post(409);
    // The redraw must not bring up the store itself.
    EXPECT_FALSE(s.store->gameObject()->activeSelf());
    EXPECT_TRUE(s.store->dailyProductCoverImage->activeSelf());
}

TEST(StoreListenerTest, TheDayChangeRedrawsOnlyTheShownLobbyCopy) {
    struct Case {
        bool isLobby;
        bool shown;
        bool redraws;
    };
    for (const Case& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.isLobby << c.shown);
        StoreScene s(c.isLobby);
        if (c.shown)
            s.Open();
        DailyProductData& product = *s.user().dailyProductData;
        const int before = static_cast<int>(product.dailyProductType);
        // Picks a type that differs from the current one: 2 normally, or 4 when today's is already
        // 2.
        const int after = before == 2 ? 4 : 2;
        // Changes the data behind the store's back, so the old panel stays up until something
        // redraws it.
        product.dailyProductType = static_cast<DailyProductType>(after);
        s.user().onChangeDayUpdateData.Fire();
        EXPECT_EQ(s.store->dailyProduct[after]->activeSelf(), c.redraws);
        // Exactly one of the two panels is up: the new one after a redraw, the old one without it.
        EXPECT_EQ(s.store->dailyProduct[before]->activeSelf(), !c.redraws);
    }
}

TEST(StoreRefreshTest, AVipRefreshEndsTheCoverAtOnceAndHidesTheButtonForTheDay) {
    StoreScene s;
    // Set before the opening, so the click below takes the VIP way, which waits for no video.
    s.user().SetIsActiveVip(true);
    s.Open();
    const auto before = s.user().dailySaleData->dailySaleList;
    s.store->ClickRefreshAds();
    EXPECT_FALSE(s.store->IsAdsCoverShown());
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.user().dailySaleData->IsForceUpdateToday());
    // The refresh may travel in any of the recorded batches, so all of them are searched for its
    // path.
    bool sentRefresh = false;
    for (const storetest::Json& batch : s.world.batches)
        for (const auto& [path, value] : batch.items())
            if (path.find("dailySale") != std::string::npos &&
                path.find("isRefresh") != std::string::npos)
                sentRefresh = value == true;
    EXPECT_TRUE(sentRefresh);
    EXPECT_FALSE(s.store->dailySaleRefreshPanel->activeSelf());
    EXPECT_FALSE(s.HooksLeft());
    // Opening again sets up the panel anew, and the button must stay hidden because the refresh is
    // kept in the player's data.
    s.Close();
    s.Open();
    EXPECT_FALSE(s.store->dailySaleRefreshPanel->activeSelf()) << "gone until the next day";
}

TEST(StoreRefreshTest, AnyVideoEndsTheCoverAndOnlyTheRefreshRedraws) {
    // ChargeHeart is a reward that has nothing to do with the store. It must lower the cover
    // without refreshing the sale.
    for (RewardAdsType type : {RewardAdsType::ChargeHeart, RewardAdsType::RefreshDailySale}) {
        SCOPED_TRACE(static_cast<int>(type));
        StoreScene s;
        s.Open();
        // This player is not VIP, so the cover goes up and stays until a video is reported
        // complete.
        s.store->ClickRefreshAds();
        s.Step(2);
        EXPECT_TRUE(s.store->IsAdsCoverShown());
        EXPECT_TRUE(s.CoverShown());
        // Posted by hand in place of a finished video. The store drops its own cover during this
        // call, before another frame runs.
        storetest::EventManager::Instance()->PostNotification<EVENT_TYPE::COMPLETE_REWARD_ADS>(
            nullptr, type);
        EXPECT_FALSE(s.store->IsAdsCoverShown());
        ASSERT_TRUE(s.Settle());
        EXPECT_EQ(s.user().dailySaleData->IsForceUpdateToday(),
                  type == RewardAdsType::RefreshDailySale);
        // The loading cover itself is given half a second to go down.
        s.Step(30);
        EXPECT_FALSE(s.CoverShown());
        EXPECT_FALSE(s.HooksLeft());
    }
}

// No completion event is posted here, so each way out has to lower the cover and remove its hooks
// by itself.
TEST(StoreRefreshTest, TheVideoCoverComesDownWhenTheStoreClosesReopensOrReloads) {
    enum class Stop { Close, Reopen, Reload };
    for (Stop stop : {Stop::Close, Stop::Reopen, Stop::Reload}) {
        SCOPED_TRACE(static_cast<int>(stop));
        StoreScene s;
        s.Open();
        s.store->ClickRefreshAds();
        s.Step(2);
        ASSERT_TRUE(s.CoverShown());
        // Calls the store directly while it is still shown, so no closing comes in between.
        if (stop == Stop::Reopen)
            s.store->OpenPopUp(std::any(StoreFocusType::None));
        else if (stop == Stop::Reload)
            s.store->ReloadDailyAchievementList(); // as the day change does
        else
            s.Close();
        s.Step(30);
        EXPECT_FALSE(s.store->IsAdsCoverShown());
        EXPECT_FALSE(s.CoverShown());
        EXPECT_FALSE(s.HooksLeft());
    }
}

TEST(StorePackageTest, ShowsTodaysPanelAndCoversItAfterAPurchaseOrWhenMaxed) {
    struct Case {
        DailyProductType type;
        bool boughtToday;
        bool maxed;
        bool covered;
    };
    // Package0 holds no item, so a purchase today is what covers it. The others can be covered by
    // a purchase or by a full item count.
    const Case cases[] = {
        {DailyProductType::Package0, false, false, false},
        {DailyProductType::Package0, true, false, true},
        {DailyProductType::Package2, false, false, false},
        {DailyProductType::Package2, false, true, true},
        {DailyProductType::Package5, true, false, true},
        {DailyProductType::Package6, false, true, true},
    };
    // One scene serves all rows, so each row sets the type, the time and the count it depends on.
    StoreScene s;
    DailyProductData& product = *s.user().dailyProductData;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        product.dailyProductType = c.type;
        // The clock stands at noon on the 5th. Midnight that day counts as today, while 23:00 the
        // evening before does not, though it is only 13 hours ago. The calendar day decides, not
        // the time passed.
        product.lastBuyTime.SetLastUpdateTime(
            (c.boughtToday ? At(2025, 3, 5, 0, 0, 0) : At(2025, 3, 4, 23, 0, 0)).ToString());
        const int item = DailyProductItemId(c.type);
        // Writes 0 as well as 99, so a maxed count from an earlier row can't cover a later one.
        if (item > 0)
            s.user().inventory->haveItemCount[SecureInt(item)] = SecureInt(c.maxed ? 99 : 0);
        s.store->UpdateDailyProductElement();
        // Also checks that the panel of the previous row has been switched off.
        for (int t = 0; t < kDailyProductTypeCount; ++t)
            EXPECT_EQ(s.store->dailyProduct[t]->activeSelf(), t == static_cast<int>(c.type));
        EXPECT_EQ(s.store->dailyProductCoverImage->activeSelf(), c.covered);
    }
}

} // namespace

namespace {

// Covers both ways to the reload: through the fade hook when one is set, and directly when there
// is none.
TEST(StoreRestoreTest, RestoreFadesTheLobbyOutThenReloadsIt) {
    for (bool withFade : {true, false}) {
        SCOPED_TRACE(withFade);
        StoreScene s;
        int loads = 0;
        // Replaces the real lobby with a counter, so a second load would be noticed.
        engine::SceneManager::RegisterScene("Lobby", [&loads](engine::Scene) { ++loads; });
        std::function<void()> onFaded;
        // Holds back the store's callback, which lets the test decide when the fade ends.
        if (withFade)
            s.store->fadeOutLobby = [&onFaded](std::function<void()> done) {
                onFaded = std::move(done);
            };
        s.Open();
        s.store->ClickRestore();
        s.Step(10);
        if (withFade) {
            EXPECT_EQ(loads, 0) << "not before the fade has ended";
            ASSERT_TRUE(onFaded);
            // Ending the fade is what lets the load go ahead.
            onFaded();
            s.Step(10);
        }
        // The store's scene has been replaced by now, so its pointers must not be used from here
        // on.
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    }
}

} // namespace
