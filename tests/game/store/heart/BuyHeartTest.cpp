/*
 * Drives the heart-buying pop-up through its buttons, reward events and a day change, checking
 * both what it shows and what it saves. The fixture builds a scene around one simulated player;
 * helpers then set the currencies, open the pop-up and tap, and the tests compare three places:
 * the batch sent, the stored record and the amounts in memory. A batch is captured when the save
 * facade raises its loading cover, and memory changes after Settle has delivered the answer. So a
 * test clears the recorded batches, acts, inspects the batch, settles, and then reads the results.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/RecordWorld.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/heart/UI_PopUp_BuyHeart.h"

namespace {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using recordtest::ScriptedRandom;

constexpr const char* kPanel = "Canvas/PopUps/BuyHeart/Panel/";
constexpr const char* kConfirm = "Canvas/PopUps/ButtonNotice/Panel/ConfirmButton";

// A scene with the heart pop-up beside the real confirmation and not-enough-currency
// pop-ups, the loading cover, the asset bar with its flying icons and the ads wrapper, on a
// signed-in new player (5 hearts, 0 gems, 5 free hearts today).
class BuyHeartTest : public ::testing::Test {
protected:
    // Asked while the scene is being built inside SetUp, after construction, so a derived
    // fixture's override takes effect.
    virtual bool IsLobby() const { return true; }

    // The order matters: the player has to exist and be settled before the scene loads, because
    // the pop-up and the asset bar are built on that player's data. The hook counts are taken
    // last, once the scene's own subscriptions are in place.
    void SetUp() override {
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        // The probe reads the member at each call, so a test goes offline by flipping the flag in
        // the middle of its run.
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        world.driver().service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        world.user().NewUser(nullptr);
        ASSERT_TRUE(world.Settle());
        engine::SceneManager::RegisterScene("BuyHeartScene", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("SceneManagers");
            managers->AddComponent<M_EventManager>();
            managers->AddComponent<M_AdsManager>();
            managers->AddComponent<S_ResourceTable>();
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
            // The bar is created ahead of the gain show, which takes a reference to it.
            bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
            popUps->AddComponent<S_PopUpController>();
            popUp = UI_PopUp_BuyHeart::Create(popUps->transform(), IsLobby());
            notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
            assetless = UI_PopUp_Assetless::Create(popUps->transform());
            loading = S_LoadingPanelController::Create(canvasGo->transform());
            show = S_AssetGainShowController::Create(canvasGo->transform(), *bar);
            popUp->assetGainShow.Set(show); // as the lobby's builder links it
        });
        engine::SceneManager::LoadScene("BuyHeartScene");
        Step(0.02f, 2);
        ASSERT_NE(S_PopUpController::Instance(), nullptr);
        // The load emptied the facade's hooks: record the batches sent from here on.
        world.facade->loadingCoverOn.Subscribe(
            [this] { world.batches.push_back(world.facade->SaveTargetData()); });
        // Baselines are counted after the recording hook above was added, so HooksLeft measures
        // just what a purchase adds or removes.
        coverOnHooks = world.facade->loadingCoverOn.size();
        coverOffHooks = world.facade->loadingCoverOff.size();
        dayHooks = world.user().onChangeDayUpdateData.size();
        world.batches.clear();
    }
    // The probe captures this fixture and both hooks are global, so they are cleared before the
    // fixture is destroyed.
    void TearDown() override {
        engine::Application::service().SetReachabilityProbe(nullptr);
        Translate::SetTranslator(nullptr);
    }

    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    C_AssetData& assets() { return *world.user().assetData; }
    int Hearts() { return assets().nowHeart; }
    int Gems() { return assets().nowGem; }
    int FreeLeft() { return assets().freeHeartRemainCount; }
    // Changes the amounts in memory and leaves the stored record alone. After Hold(0, 500, 5) the
    // store still has the new player's 5 hearts and 0 gems, which the failed refill test relies
    // on.
    void Hold(int hearts, int gems, int freeLeft) {
        assets().SetAssetAmount(AssetType::Heart, hearts);
        assets().SetAssetAmount(AssetType::Gem, gems);
        assets().SetFreeHeartRemainCount(freeLeft);
    }
    // Twenty steps of 0.1 s give the show sequence two seconds. A failed assertion here leaves
    // this helper but not the calling test.
    void Open() {
        S_PopUpController::Instance()->OpenPopUp("BuyHeart");
        Step(0.1f, 20); // the show sequence has ended
        ASSERT_TRUE(popUp->isNowOpen);
    }
    void Close() {
        S_PopUpController::Instance()->ClosePopUp("BuyHeart");
        Step(0.1f, 5);
    }
    // Returns whether a button took the tap, so a false result is itself the check that a hidden
    // button can't be used.
    bool Tap(const std::string& button) { return engine::ui::TapButton(kPanel + button); }
    // Posts the completed-ad event directly, as if a video had just ended, without going through
    // the ads button.
    void Reward(RewardAdsType type) {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->PostNotification<EVENT_TYPE::COMPLETE_REWARD_ADS>(nullptr, type);
    }
    std::string Counter() { return popUp->buyHeartToAdsRemainCountText->text; }
    bool AdsOn() { return popUp->adsButton->IsInteractable(); }
    int FlyingIcons() { return show->assetGainShowPool->countActive(); }
    // Compares for inequality, so a hook left behind after a purchase and a foreign hook removed
    // by mistake both show up.
    bool HooksLeft() {
        return world.facade->loadingCoverOn.size() != coverOnHooks ||
               world.facade->loadingCoverOff.size() != coverOffHooks;
    }
    // Whether any batch since the last clear wrote a currency or the free-heart count (the
    // asset bar's regeneration start may have been sent meanwhile).
    bool SentAssets() {
        for (const Json& batch : world.batches)
            for (const char* key : {"gem", "heart", "freeHeartRemainCount"})
                if (batch.contains(world.UserPath(key)))
                    return true;
        return false;
    }
    // A key missing from the batch yields a null Json, which equals no expected number; a missing
    // batch throws from at().
    Json Sent(std::size_t batch, const std::string& key) {
        return world.batches.at(batch).value(world.UserPath(key), Json());
    }
    // Taps the refill and confirms it; the batch is on its way when this returns.
    void BuyAndConfirm() {
        ASSERT_TRUE(Tap("BuyButton"));
        Step(0.1f, 4);
        ASSERT_TRUE(notice->isNowOpen);
        ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    }

    RecordWorld world{At(2025, 3, 5, 12, 0, 0)};
    bool online = true;
    // Subscriber counts noted at the end of SetUp, against which the tests look for leftover
    // hooks.
    std::size_t coverOnHooks = 0, coverOffHooks = 0, dayHooks = 0;
    UI_PopUp_BuyHeart* popUp = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    UI_PopUp_Assetless* assetless = nullptr;
    UI_AssetPanel* bar = nullptr;
    S_LoadingPanelController* loading = nullptr;
    S_AssetGainShowController* show = nullptr;
};

// Walks through no hearts, some hearts and no hearts again. The repeated first case proves that
// the layout used for a player with hearts is undone on the next opening.
TEST_F(BuyHeartTest, OpeningOffersWaysToHeartsOnlyWhenNoneIsLeft) {
    struct Case {
        int hearts;
        const char* line1;
        const char* line2;
        bool offers;
    };
    const Case cases[] = {
        {0, "T:하트가부족해요", "T:하트구매확인텍스트", true},
        {3, "T:하트가남아있어요", "T:게임을플레이해보세요", false},
        {0, "T:하트가부족해요", "T:하트구매확인텍스트", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hearts);
        Hold(c.hearts, 500, 5);
        Open();
        EXPECT_EQ(popUp->content1Text->text, c.line1);
        EXPECT_EQ(popUp->content2Text->text, c.line2);
        EXPECT_EQ(popUp->buyButton->gameObject()->activeInHierarchy(), c.offers);
        EXPECT_EQ(popUp->adsButton->gameObject()->activeInHierarchy(), c.offers);
        EXPECT_EQ(popUp->buyButton->IsInteractable(), c.offers);
        EXPECT_EQ(AdsOn(), c.offers);
        // The content panel has two resting places: the upper one leaves room for the offers, the
        // lower one is used when they are hidden.
        const auto& at = c.offers ? popUp->contentPanelUpPos : popUp->contentPanelDownPos;
        EXPECT_FLOAT_EQ(popUp->contentPanel->localPosition().y, at->localPosition().y);
        EXPECT_EQ(popUp->buyHeartToGemPriceText->text, "200");
        EXPECT_EQ(Counter(), "5/5");
        // With hearts left the tap must find no button; otherwise it opens the confirmation, which
        // is closed again without buying.
        EXPECT_EQ(Tap("BuyButton"), c.offers);
        if (c.offers) {
            Step(0.1f, 4);
            EXPECT_TRUE(notice->isNowOpen);
            notice->ClickClosePopUp();
        }
        Close();
    }
    // Opening, and backing out of the confirmation, must not write any currency.
    EXPECT_FALSE(SentAssets());
}

// The refill costs 200 gems whatever the cap is: 450 becomes 250 while hearts go from 0 to 5, or
// to 7 for a VIP. Both values travel in one batch, so the gems can't be saved without the hearts.
TEST_F(BuyHeartTest, RefillSpendsTheGemsAndFillsToTheCapInOneBatch) {
    struct Case {
        bool vip;
        int cap;
    };
    for (const Case& c : {Case{false, 5}, Case{true, 7}}) {
        SCOPED_TRACE(c.cap);
        world.user().SetIsActiveVip(c.vip);
        Hold(0, 450, 5);
        Open();
        // Forgets what was sent while preparing, so the count of one below covers the purchase
        // alone.
        world.batches.clear();
        ASSERT_TRUE(Tap("BuyButton"));
        Step(0.1f, 4);
        ASSERT_TRUE(notice->isNowOpen) << "asks first";
        EXPECT_EQ(notice->contentText->text, "T:하트구매확인텍스트");
        EXPECT_EQ(notice->buttonText->text, "T:확인");
        EXPECT_FALSE(SentAssets());
        ASSERT_TRUE(engine::ui::TapButton(kConfirm));

        // No frame has run since the tap, so the batch must have been sent within the confirmation
        // click itself.
        ASSERT_EQ(world.batches.size(), 1u);
        EXPECT_EQ(Sent(0, "gem"), Json(250));
        EXPECT_EQ(Sent(0, "heart"), Json(c.cap));
        EXPECT_TRUE(loading->IsCoverWanted());
        EXPECT_EQ(Hearts(), 0) << "memory waits for the answer";
        ASSERT_TRUE(world.Settle());
        EXPECT_EQ(Hearts(), c.cap);
        EXPECT_EQ(Gems(), 250);
        EXPECT_EQ(world.Read(world.UserPath("heart")), Json(c.cap));
        EXPECT_EQ(world.Read(world.UserPath("gem")), Json(250));
        EXPECT_FALSE(popUp->isNowOpen);
        EXPECT_FALSE(loading->IsCoverWanted());
        EXPECT_FALSE(HooksLeft());
        // The icons are counted one frame after the grant, before they can land. Five fly in both
        // cases, even when seven hearts were granted.
        Step(1.0f / 60, 1);
        EXPECT_EQ(FlyingIcons(), 5) << "into the asset bar";
        // Three seconds empty the icon pool, so the second case doesn't count icons of the first.
        Step(0.1f, 30); // the icons land
    }
}

TEST_F(BuyHeartTest, RefillIsRefusedOfflineOrShortOfGems) {
    // Short of gems first: the offline overlay would cover the buttons.
    Hold(0, 199, 5);
    Open();
    ASSERT_TRUE(Tap("BuyButton"));
    Step(0.1f, 4);
    EXPECT_FALSE(notice->isNowOpen);
    EXPECT_TRUE(assetless->isNowOpen);
    EXPECT_EQ(assetless->contentText->text, "T:보석부족텍스트");
    EXPECT_EQ(assetless->assetImage->sprite, S_ResourceTable::Instance()->gemSprite);
    // Closed before the offline half, where the same pop-up staying shut is one of the checks.
    assetless->ClickClosePopUp();
    Step(0.1f, 4);

    Hold(0, 500, 5);
    online = false;
    // Calls the handler directly because the button may be covered while offline. With 500 gems
    // the connection is the sole reason left to refuse.
    popUp->ClickBuyHeartToGem();
    Step(0.1f, 4);
    EXPECT_TRUE(loading->IsNoInternetWanted());
    EXPECT_FALSE(notice->isNowOpen);
    EXPECT_FALSE(assetless->isNowOpen);
    EXPECT_FALSE(SentAssets());
    EXPECT_EQ(Gems(), 500);
    EXPECT_EQ(Hearts(), 0);
    EXPECT_TRUE(popUp->isNowOpen);
}

// The balance is checked a second time on confirming. 300 gems pass the first check, but the 150
// left at the second don't cover the price of 200, so nothing is sent and the purchase state is
// cleared.
TEST_F(BuyHeartTest, GemsSpentWhileConfirmingLeadToTheStoreInsteadOfAFreeRefill) {
    Hold(0, 300, 5);
    Open();
    ASSERT_TRUE(Tap("BuyButton"));
    Step(0.1f, 4);
    assets().SetAssetAmount(AssetType::Gem, 150); // spent elsewhere meanwhile
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    Step(0.1f, 4);
    EXPECT_FALSE(SentAssets());
    EXPECT_TRUE(assetless->isNowOpen);
    EXPECT_EQ(Hearts(), 0);
    EXPECT_FALSE(popUp->IsBuying());
}

// Memory is updated from a successful answer, so a failed batch needs no rollback: hearts stay at
// 0 and gems at 500. The hooks must be gone too, or the retry would be handled twice.
TEST_F(BuyHeartTest, FailedRefillChangesNothingAndCanBeRetried) {
    Hold(0, 500, 5);
    Open();
    // Armed before the confirmation, since the batch leaves within that click.
    world.FailNextBatch();
    BuyAndConfirm();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(Gems(), 500);
    EXPECT_EQ(world.Read(world.UserPath("heart")), Json(5)) << "the new player's stored hearts";
    EXPECT_EQ(world.Read(world.UserPath("gem")), Json(0));
    EXPECT_TRUE(popUp->isNowOpen);
    EXPECT_FALSE(popUp->IsBuying());
    EXPECT_FALSE(HooksLeft());
    EXPECT_TRUE(popUp->buyButton->IsInteractable());
    Step(1.0f / 60, 2);
    EXPECT_EQ(FlyingIcons(), 0);

    Step(0.1f, 4); // the cover fades
    BuyAndConfirm();
    ASSERT_TRUE(world.Settle());
    // The retry charges once: 500 gems less 200 leaves 300.
    EXPECT_EQ(Hearts(), 5);
    EXPECT_EQ(Gems(), 300);
    EXPECT_FALSE(popUp->isNowOpen);
}

// Each video adds one heart and uses up one of the day's free hearts: 0 and 5 become 1 and 4. The
// three stages cover plenty left, the last one, and none.
TEST_F(BuyHeartTest, VideoHeartGrantsOneWhileFreeHeartsLast) {
    Hold(0, 0, 5);
    Open();
    world.batches.clear();
    Reward(RewardAdsType::ChargeHeart);
    ASSERT_EQ(world.batches.size(), 1u);
    EXPECT_EQ(Sent(0, "heart"), Json(1));
    EXPECT_EQ(Sent(0, "freeHeartRemainCount"), Json(4));
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 1);
    EXPECT_EQ(FreeLeft(), 4);
    EXPECT_EQ(world.Read(world.UserPath("freeHeartRemainCount")), Json(4));
    EXPECT_FALSE(popUp->isNowOpen);
    EXPECT_FALSE(HooksLeft());
    Step(1.0f / 60, 1);
    EXPECT_EQ(FlyingIcons(), 1);
    Step(0.1f, 30);

    // Two rewards before the answer with one free heart left: only one is granted.
    Hold(0, 0, 1);
    Open();
    EXPECT_EQ(Counter(), "1/5");
    world.batches.clear();
    Reward(RewardAdsType::ChargeHeart);
    Reward(RewardAdsType::ChargeHeart);
    // The first reward claims the last free heart while its answer is still pending. The second
    // must count that claim, because the count in memory still reads 1.
    EXPECT_EQ(world.batches.size(), 1u);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 1);
    EXPECT_EQ(FreeLeft(), 0);
    // The claim is released once the answer is in; otherwise it would block later videos.
    EXPECT_EQ(popUp->PendingVideoHearts(), 0);

    // None left today: the button is off and a reward grants nothing.
    Hold(0, 0, 0);
    Open();
    EXPECT_EQ(Counter(), "0/5");
    EXPECT_FALSE(AdsOn());
    world.batches.clear();
    Reward(RewardAdsType::ChargeHeart);
    // The button is disabled, so the handler is called directly to show that it refuses by itself
    // as well.
    popUp->ClickBuyHeartToAds();
    ASSERT_TRUE(world.Settle());
    EXPECT_FALSE(SentAssets());
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(FreeLeft(), 0);
    EXPECT_TRUE(popUp->isNowOpen);
}

// For a VIP the tap alone sends the grant, with no reward event posted. It still follows the daily
// limit: free hearts drop from 3 to 2.
TEST_F(BuyHeartTest, VipVideoHeartComesAtOnceAndStillSpendsAFreeHeart) {
    world.user().SetIsActiveVip(true);
    Hold(0, 0, 3);
    Open();
    world.batches.clear();
    ASSERT_TRUE(Tap("AdsButton"));
    EXPECT_EQ(world.batches.size(), 1u) << "no ad to wait for";
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 1);
    EXPECT_EQ(FreeLeft(), 2);
}

// Each case breaks a single condition for a grant: the reward type, the connection, or the pop-up
// being open.
TEST_F(BuyHeartTest, RewardsThatAreNotThisPopUpsGrantNothing) {
    struct Case {
        const char* name;
        RewardAdsType type;
        bool online;
        bool open;
    };
    const Case cases[] = {
        {"another screen's reward", RewardAdsType::RefreshDailySale, true, true},
        {"offline", RewardAdsType::ChargeHeart, false, true},
        {"pop-up closed", RewardAdsType::ChargeHeart, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(0, 0, 5);
        if (c.open)
            Open();
        world.batches.clear();
        // Set after opening, so the connection is lost between the ad's start and its reward.
        online = c.online;
        Reward(c.type);
        ASSERT_TRUE(world.Settle());
        EXPECT_FALSE(SentAssets());
        EXPECT_EQ(Hearts(), 0);
        EXPECT_EQ(FreeLeft(), 5);
        EXPECT_EQ(popUp->isNowOpen, c.open);
        // Back online before closing, with half a second to recover, so the next case doesn't
        // start behind the offline overlay.
        online = true;
        Step(0.1f, 5);
        Close();
    }
}

// The pop-up has to redraw by itself when the day's data is refreshed: the counter goes from 0/5
// to 5/5 and the ads button comes back without reopening.
TEST_F(BuyHeartTest, DayChangeWhileOpenRefillsTheCounter) {
    ScriptedRandom random;
    Hold(0, 0, 0);
    Open();
    EXPECT_EQ(Counter(), "0/5");
    EXPECT_FALSE(AdsOn());
    // One second past the next midnight. Moving the time isn't relied on to signal the change, so
    // the event is fired by hand.
    world.SetNow(At(2025, 3, 6, 0, 0, 1));
    world.clock->onChangeDay.Fire();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Counter(), "5/5");
    EXPECT_TRUE(AdsOn());
    Close();
    EXPECT_EQ(world.user().onChangeDayUpdateData.size(), dayHooks) << "removed when hidden";
}

// Looks at the sequence after 0.2 s, when the counter panel hasn't started growing, and after 2 s,
// when the parts have reached their resting scale.
TEST_F(BuyHeartTest, ShowsInSequenceAndCollapsesWhenHidden) {
    Hold(0, 0, 5);
    S_PopUpController::Instance()->OpenPopUp("BuyHeart");
    Step(0.1f, 2);
    EXPECT_FLOAT_EQ(popUp->remainCountPanelTrans->localScale().x, 0) << "still waiting";
    Step(0.1f, 18);
    EXPECT_NEAR(popUp->topHeaderTrans->localScale().x, 1, 1e-4);
    EXPECT_NEAR(popUp->contentText2Trans->localScale().y, 1, 1e-4);
    EXPECT_NEAR(popUp->remainCountPanelTrans->localScale().x, 1, 1e-4);
    EXPECT_NEAR(popUp->fullHeartTrnas->localScale().x, 0.9f, 1e-4);
    EXPECT_NEAR(popUp->heartImageTrans->localEulerAngles().z, 15, 1e-3) << "at rest";

    // The ray burst turns 10 degrees a second the other way.
    const float before = popUp->heartBackgroundFront->localEulerAngles().z;
    Step(0.1f, 10);
    // Takes the difference the short way round the circle, since the reported angle can wrap:
    // going from 5 to 355 degrees gives 350, which the remainder turns into -10.
    const float turned =
        std::remainder(popUp->heartBackgroundFront->localEulerAngles().z - before, 360.0f);
    EXPECT_NEAR(turned, -10, 1e-2);

    Close();
    // Parts must be back at zero scale as well as inactive, or the next opening would flash them
    // at full size before they grow.
    EXPECT_FALSE(popUp->gameObject()->activeSelf());
    EXPECT_EQ(popUp->topHeaderTrans->localScale().x, 0);
    EXPECT_EQ(popUp->contentText1Trans->localScale().y, 0);
    EXPECT_EQ(popUp->heartImageTrans->localScale().x, 0);
    EXPECT_EQ(popUp->adsButtonTrans->localScale().x, 0);
    EXPECT_EQ(popUp->fullHeartTrnas->localScale().x, 0);
}

// The puzzle scenes' copy: no asset bar to fly to.
class BuyHeartGameSceneTest : public BuyHeartTest {
protected:
    bool IsLobby() const override { return false; }
};

// The scene still contains a linked gain show, so the absence of icons comes from the pop-up not
// being a lobby one. Starting with exactly 200 gems also shows that the bare price is enough and
// leaves 0.
TEST_F(BuyHeartGameSceneTest, HeartsAreGrantedWithoutFlyingIcons) {
    Hold(0, 200, 5);
    Open();
    BuyAndConfirm();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 5);
    EXPECT_EQ(Gems(), 0);
    Step(1.0f / 60, 2);
    EXPECT_EQ(FlyingIcons(), 0);

    Hold(0, 0, 5);
    Open();
    Reward(RewardAdsType::ChargeHeart);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Hearts(), 1);
    Step(1.0f / 60, 2);
    EXPECT_EQ(FlyingIcons(), 0);
}

} // namespace
