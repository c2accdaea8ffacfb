// The lobby tutorial's purchase of its furniture through its own guided button.
#include "game/store/shop/StoreScene.h"

#include "game/core/VarList.h"
#include "game/core/data/AchievementEnums.h"
#include "game/marketing/SingularEventData.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/tutorial/UI_TutorialBuyItemPanel.h"
#include "services/attribution/AttributionService.h"

namespace {

using storetest::StoreScene;

constexpr const char* kConfirm = "Canvas/PopUps/ButtonNotice/Panel/ConfirmButton";

// Hears BUY_FURNITURE as the room editor's list and the shop's cards do.
class FurnitureListener : public engine::Component {
public:
    int heard = 0;
    // Counts the tutorial's own item and lets other ids pass, so a purchase of some other
    // furniture leaves heard as it was.
    void OnEvent(EVENT_TYPE, engine::Object*, const int& id) {
        if (id == VarList::tutorialBuyItemId)
            ++heard;
    }

protected:
    void Awake() override {
        storetest::EventManager::Instance()->AddListener<EVENT_TYPE::BUY_FURNITURE>(
            this, &FurnitureListener::OnEvent);
    }
};

// The shop open on its tutorial card, and the buy panel shown as the tutorial's step.
struct TutorialShop {
    StoreScene s;
    UI_TutorialBuyItemPanel* panel = nullptr;
    engine::Text* price = nullptr;
    int advanced = 0;
    FurnitureListener* furniture = nullptr;

    // Rewrites the tutorial item's table row before the pop-up opens, so whatever the shop reads
    // while opening already carries the case's currency and price. The steps in between give the
    // pop-up time to come up before the panel is attached to it.
    explicit TutorialShop(BuyType buy, int tablePrice) {
        if (!s.world.data->singularEventData)
            s.world.data->singularEventData = std::make_shared<SingularEventData>();
        C_ItemStaticInfo* item = s.world.data->itemStaticInfo.Find(VarList::tutorialBuyItemId);
        EXPECT_NE(item, nullptr);
        item->buyType = buy;
        item->price = tablePrice;
        S_PopUpController::Instance()->OpenPopUp("Furniture");
        s.Step(30);
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("TutorialBuyItemPanel");
        // The object stays inactive while the component is added and its fields are filled, so the
        // panel finds its price text, shop and callback in place when it first wakes.
        go->SetActive(false);
        panel = go->AddComponent<UI_TutorialBuyItemPanel>();
        auto* priceGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Price", go->transform());
        price = priceGo->AddComponent<engine::Text>();
        panel->tutorialItemPriceText = price;
        panel->popUpFurnuture = s.shop;
        // The callback holds this, so a TutorialShop must stay where it was built; copying or
        // moving it would leave advanced counting on the old object.
        panel->nextTutorial = [this] { ++advanced; };
        furniture = engine::GameObject::Create("Listener")->AddComponent<FurnitureListener>();
        go->SetActive(true);
        s.Step(2);
    }
    // Totals the whole log at every call, not just what is new since the last one: two logged
    // presses read as 2.
    int PurchaseEvents() {
        int n = 0;
        for (const auto& r : attribution::AttributionService::Current().ReadLog())
            n += r.name == "Tutorial_PurchaseFurniture";
        return n;
    }
    // The kind has to be in the achievement list, since the found entry is used without a null
    // check.
    int Progress(AchievementKind kind) {
        return s.world.data->achievementList.Find(kind)->NowProcessValue();
    }
};

// Follows one purchase from the guided button through the confirm notice to the save, once with
// coins and once with gems. A new TutorialShop for each case keeps its counters apart, so both
// expect exactly one step forward and one event.
TEST(TutorialPurchase, ShowsTheCardsPriceAndChargesTheTablesInOneBatch) {
    struct Case {
        BuyType buy;
        int price;
        int useCoinStep; // UseCoin's progress added
    };
    for (Case c : {Case{BuyType::Coin, 1200, 1200}, Case{BuyType::Gem, 30, 0}}) {
        SCOPED_TRACE(c.price);
        TutorialShop t(c.buy, c.price);
        UI_StoreItemElement* card = t.s.shop->GetTutorialStoreItemElement();
        ASSERT_NE(card, nullptr);
        // The panel shows what the card asks; the charge is the item table's price.
        EXPECT_EQ(t.price->text, std::to_string(card->GetItemPrice()));
        // Both balances cover either case, so just the currency of the case may move: 5000 - 1200
        // leaves 3800 coins, and 100 - 30 leaves 70 gems.
        t.s.assets().SetAssetAmount(AssetType::Gem, 100);
        t.s.assets().SetAssetAmount(AssetType::Coin, 5000);
        const int coins = t.s.Coins(), gems = t.s.Gems();
        const int useCoin = t.Progress(AchievementKind::UseCoin);
        const int collect = t.Progress(AchievementKind::CollectFurniture);
        // Drops what the setup sent, so the single batch asserted below is the purchase's own.
        t.s.world.batches.clear();

        // The press itself buys nothing: it opens the notice, and the purchase runs from the
        // confirm button tapped below.
        t.panel->ClickBuyItem();
        t.s.Step(20);
        ASSERT_TRUE(t.s.notice->isNowOpen);
        EXPECT_EQ(t.s.notice->contentText->text, "T:구매확인텍스트");
        ASSERT_TRUE(engine::ui::TapButton(kConfirm));
        ASSERT_TRUE(t.s.Settle());
        ASSERT_EQ(t.s.world.batches.size(), 1u);
        EXPECT_EQ(t.s.Coins(), coins - (c.buy == BuyType::Coin ? c.price : 0));
        EXPECT_EQ(t.s.Gems(), gems - (c.buy == BuyType::Gem ? c.price : 0));
        // UseCoin grows by the coins spent, so by 1200 in the first case and by 0 when gems pay.
        // CollectFurniture grows by one in both.
        EXPECT_EQ(t.Progress(AchievementKind::UseCoin), useCoin + c.useCoinStep);
        EXPECT_EQ(t.Progress(AchievementKind::CollectFurniture), collect + 1);
        EXPECT_EQ(t.s.Owned(VarList::tutorialBuyItemId), 1);
        EXPECT_EQ(t.advanced, 1);
        EXPECT_EQ(t.furniture->heard, 1);
        // The tutorial says what happened: no purchase sound, no gain pop-up.
        EXPECT_FALSE(t.s.sound->IsPlayingSFX(SFX::Purchase));
        EXPECT_EQ(t.s.gain->opens, 0);
        EXPECT_FALSE(t.s.HooksLeft());
        EXPECT_EQ(t.PurchaseEvents(), 1);
    }
}

// Pins the order of the checks behind the button: connection first, then the event, then the
// balance. With 100 coins against a price of 1200 no press can reach the confirm notice.
TEST(TutorialPurchase, TheEventComesWithEveryOnlinePressBeforeTheBalanceIsLookedAt) {
    TutorialShop t(BuyType::Coin, 1200);
    t.s.assets().SetAssetAmount(AssetType::Coin, 100);
    t.s.online = false;
    t.panel->ClickBuyItem();
    t.s.Step(20);
    // Offline, neither the event nor the short-balance pop-up appears, which shows that the
    // connection is tested ahead of both.
    EXPECT_EQ(t.PurchaseEvents(), 0);
    EXPECT_FALSE(t.s.assetless->isNowOpen);

    t.s.online = true;
    for (int press = 1; press <= 2; ++press) {
        t.panel->ClickBuyItem();
        t.s.Step(20);
        // The log is cumulative, so the count equals the press number even though nothing was
        // bought.
        EXPECT_EQ(t.PurchaseEvents(), press);
        EXPECT_TRUE(t.s.assetless->isNowOpen);
        EXPECT_FALSE(t.s.notice->isNowOpen);
        // Closed again so that the next round's isNowOpen proves a new opening and not the one
        // left from this press.
        S_PopUpController::Instance()->ClosePopUp("Assetless");
        t.s.Step(30);
    }
    EXPECT_EQ(t.advanced, 0);
    EXPECT_EQ(t.s.Owned(VarList::tutorialBuyItemId), 0);
}

TEST(TutorialPurchase, AFailedSaveChangesNothingStaysOnTheStepAndDropsTheCover) {
    TutorialShop t(BuyType::Coin, 1200);
    t.s.assets().SetAssetAmount(AssetType::Coin, 5000);
    const int coins = t.s.Coins();
    const int collect = t.Progress(AchievementKind::CollectFurniture);
    // Armed before the press and good for one batch: the second try further down succeeds without
    // disarming anything.
    t.s.world.FailNextBatch();
    t.panel->ClickBuyItem();
    t.s.Step(20);
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    ASSERT_TRUE(t.s.Settle());
    t.s.Step(5);
    EXPECT_EQ(t.s.Coins(), coins);
    EXPECT_EQ(t.s.Owned(VarList::tutorialBuyItemId), 0);
    EXPECT_EQ(t.Progress(AchievementKind::CollectFurniture), collect);
    EXPECT_EQ(t.advanced, 0);
    // Listeners must not hear of a purchase that was not saved, or they would show furniture the
    // player does not own.
    EXPECT_EQ(t.furniture->heard, 0);
    EXPECT_FALSE(t.s.HooksLeft());
    EXPECT_FALSE(t.s.CoverShown());

    // The step stays: a second try goes through.
    t.panel->ClickBuyItem();
    t.s.Step(20);
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    ASSERT_TRUE(t.s.Settle());
    EXPECT_EQ(t.s.Owned(VarList::tutorialBuyItemId), 1);
    // The total over both tries is 1, so the failed one added no step.
    EXPECT_EQ(t.advanced, 1);
}

TEST(TutorialPurchase, TheEffectPanelsCoverSitsOnTheTutorialCardsEffectText) {
    TutorialShop t(BuyType::Coin, 1200);
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("EffectPanel");
    go->SetActive(false);
    auto* effect = go->AddComponent<UI_TutorialShowFurnitureEffectPanel>();
    auto* cover = engine::GameObject::CreateWith<engine::RectTransform>("Cover", go->transform());
    effect->popUpFurnuture = t.s.shop;
    effect->coverObject = cover->transform();
    // The references are set before this activation, and no frame is stepped afterwards, so the
    // cover has to be placed during the activation itself. The comparison uses world positions
    // because the two objects have different parents.
    go->SetActive(true);
    const engine::Vector3 want = t.s.shop->GetTutorialStoreItemElementEffectText()->position();
    EXPECT_NEAR(cover->transform()->position().x, want.x, 1e-3);
    EXPECT_NEAR(cover->transform()->position().y, want.y, 1e-3);
}

} // namespace
