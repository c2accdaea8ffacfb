// The furniture shop: its brand lists, the card texts and a card's purchase.
#include "game/store/shop/StoreScene.h"

#include "game/core/data/AchievementEnums.h"
#include "game/store/furniture/UI_StoreItemContoller.h"
#include "game/store/furniture/UI_StoreItemElement.h"

namespace {

using storetest::StoreScene;

constexpr const char* kConfirm = "Canvas/PopUps/ButtonNotice/Panel/ConfirmButton";

// Makes an item with just the fields these tests need. The limit defaults to 3, which is why the
// text test below expects a maximum of 3.
C_ItemStaticInfo Item(int id, BrandType brand, BuyType buy, int price, int max = 3) {
    C_ItemStaticInfo info;
    info.id = id;
    info.brandType = brand;
    info.buyType = buy;
    info.price = price;
    info.maxHaveAmount = max;
    return info;
}

// Creates a card directly on the scene's canvas, outside the shop's lists, so a test can give it
// whatever item it likes. The caller gets a card that has been initialised and stepped for one
// frame.
UI_StoreItemElement* NewCard(StoreScene& s, const C_ItemStaticInfo& info) {
    // The asset bar's parent is used as the canvas, so the card shares it with the pop-ups that a
    // purchase opens.
    engine::Transform* canvas = s.bar->transform()->parent();
    UI_StoreItemElement* card = UI_StoreItemElement::Create(canvas, "TestCard");
    card->transform()->SetAsFirstSibling(); // under the pop-ups, as the shop's cards lie
    card->Init(info);
    s.Step(1);
    return card;
}

// Checks the order of a brand's list and that items of other brands are left out.
TEST(ShopTest, ABrandListsItsGemItemsFirstInReverseThenItsCoinItems) {
    StoreScene s;
    auto& table = s.world.data->itemStaticInfo;
    // The table is emptied first, so the expected order depends on nothing but the five items
    // added here.
    table = {};
    for (const C_ItemStaticInfo& info : {Item(1, BrandType::Brand3, BuyType::Gem, 10),
                                         Item(2, BrandType::Brand3, BuyType::Coin, 500),
                                         Item(3, BrandType::Brand2, BuyType::Gem, 10),
                                         Item(4, BrandType::Brand3, BuyType::Gem, 20),
                                         Item(5, BrandType::Brand3, BuyType::Coin, 700)})
        table.TryAdd(info.id, info);
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("List");
    auto* list = go->AddComponent<UI_StoreItemContoller>();
    // The brand is set before the first frame is stepped, because the list is filled from it
    // during that step.
    list->brandType = BrandType::Brand3;
    // The prefab is a function that builds a card under the given parent, so the list can make as
    // many as it needs.
    list->storeItemElementPrefab = [](engine::Transform* parent) {
        return UI_StoreItemElement::Create(parent, "Card");
    };
    s.Step(1);
    std::vector<int> ids;
    // Reads the ids in child order, which is the order in which the cards were placed in the list.
    for (std::size_t i = 0; i < go->transform()->childCount(); ++i)
        ids.push_back(go->transform()
                          ->GetChild(i)
                          ->gameObject()
                          ->GetComponent<UI_StoreItemElement>()
                          ->itemInfo->id);
    // The gem items 1 and 4 come reversed as 4, 1, then the coin items 2 and 5 in table order.
    // Item 3 belongs to Brand2 and does not appear.
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 2, 5}));
    list->Init(); // built once only
    EXPECT_EQ(go->transform()->childCount(), 4u);
}

// Runs through skill types and checks which of three text lines the card uses, what it says and
// which icon goes with it.
TEST(ShopTest, CardTextsFollowTheSkillType) {
    struct Case {
        SkillType skill;
        // Names the one line that should be visible. The other two must be hidden, which the three
        // activity checks below confirm together.
        UI_StoreItemElement::SkillLine line;
        const char* text;
        // Null for the plain line, which has no icon to compare.
        const char* icon;
    };
    const Case cases[] = {
        {SkillType::AddScore_RedBlock, UI_StoreItemElement::SkillLine::BlockBonus,
         "T:점수보너스 +7", "Block_Red"},
        {SkillType::AddScore_PurpleBlock, UI_StoreItemElement::SkillLine::BlockBonus,
         "T:점수보너스 +7", "Block_Purple"},
        {SkillType::AddScore_AllBlock, UI_StoreItemElement::SkillLine::BlockBonus,
         "T:점수보너스 +7", "Block_All"},
        {SkillType::AddScore_RemainBlock, UI_StoreItemElement::SkillLine::Plain,
         "T:남은블럭추가점수 +7", nullptr},
        {SkillType::AddMove, UI_StoreItemElement::SkillLine::Plain, "터치 가능횟수 +7", nullptr},
        {SkillType::AddItem_Destroy1Block, UI_StoreItemElement::SkillLine::InGameItem,
         "T:망치횟수 +7", "Item_Destroy1Block"},
        {SkillType::AddItem_ChangeColor, UI_StoreItemElement::SkillLine::InGameItem,
         "T:블럭색변경횟수 +7", "Item_ChangeColor"},
        {SkillType::AddItem_BlockShuffle, UI_StoreItemElement::SkillLine::InGameItem,
         "T:블럭섞기횟수 +7", "Item_BlockShuffle"},
        {SkillType::AddItem_DestroyAll1Color, UI_StoreItemElement::SkillLine::InGameItem,
         "T:로켓횟수 +7", "Item_DestroyAll1Color"},
        {SkillType::AddItem_Refill, UI_StoreItemElement::SkillLine::InGameItem,
         "T:블럭채우기횟수 +7", "Item_Refill"},
    };
    StoreScene s;
    for (const Case& c : cases) {
        // Adds the skill's name to a failure message, since the cases share the same assertions.
        SCOPED_TRACE(SkillTypeName(c.skill));
        C_ItemStaticInfo info = Item(1, BrandType::Brand0, BuyType::Coin, 1200);
        info.skillType = c.skill;
        // One effect value serves the whole table, so the expected texts all end in +7.
        info.skillEffect = 7;
        // Mixes whole and fractional sizes to show that 2 is written without decimals while 1.5
        // keeps its own.
        info.size = {2, 1.5f, 3};
        UI_StoreItemElement* card = NewCard(s, info);
        using Line = UI_StoreItemElement::SkillLine;
        EXPECT_EQ(card->blockBonusEffectText->gameObject()->activeSelf(),
                  c.line == Line::BlockBonus);
        EXPECT_EQ(card->inGameItemEffectText->gameObject()->activeSelf(),
                  c.line == Line::InGameItem);
        EXPECT_EQ(card->effectText->gameObject()->activeSelf(), c.line == Line::Plain);
        // Picks the text object that belongs to the expected line, so a single comparison serves
        // the three kinds.
        engine::Text* shown = c.line == Line::BlockBonus   ? card->blockBonusEffectText.get()
                              : c.line == Line::InGameItem ? card->inGameItemEffectText.get()
                                                           : card->effectText.get();
        EXPECT_EQ(shown->text, c.text);
        if (c.icon) {
            engine::Image* icon = c.line == Line::BlockBonus ? card->blockBonusEffectImage.get()
                                                             : card->inGameItemEffectImage.get();
            EXPECT_EQ(icon->sprite, c.icon);
        }
        EXPECT_EQ(card->itemSizeText->text, "T:사이즈 2x1.5x3");
        EXPECT_EQ(card->itemPriceText->text, "1200");
        EXPECT_EQ(card->itemNameText->text, "T:아이템1");
        // Nothing of item 1 is owned in this scene, so the card reads 0 of the default limit of 3.
        EXPECT_EQ(card->itemHaveAmountText->text, "T:보유 0 (T:최대3)");
        // The scene is shared between the cases, so the card is removed before the next one is
        // created under the same name.
        engine::DestroyImmediate(card->gameObject());
    }
}

// Shows which rule wins when several apply: the builder brand's colour comes before the gem
// colour, and white is left for the rest.
TEST(ShopTest, TheThumbnailPlateTakesTheBrandOrGemColour) {
    StoreScene s;
    struct Case {
        BrandType brand;
        BuyType buy;
        // At most one of these is set. In the first case the item costs gems, yet gem is false
        // because the brand decides the colour.
        bool builder, gem;
    };
    for (const Case& c : {Case{BrandType::Brand0, BuyType::Gem, true, false},
                          Case{BrandType::Brand1, BuyType::Gem, false, true},
                          Case{BrandType::Brand1, BuyType::Coin, false, false}}) {
        UI_StoreItemElement* card = NewCard(s, Item(1, c.brand, c.buy, 10));
        const engine::Color want = c.builder ? card->builderBrandBackColor
                                   : c.gem   ? card->gemItemBackColor
                                             : engine::Color::white();
        EXPECT_EQ(card->thumbnailBackImage->color, want);
        // The particle and the currency icons follow the currency alone, so a builder piece bought
        // with gems still has the particle in spite of its plate colour.
        EXPECT_EQ(card->gemItemParticle->activeSelf(), c.buy == BuyType::Gem);
        EXPECT_EQ(card->coinIcon->activeSelf(), c.buy == BuyType::Coin);
        EXPECT_EQ(card->gemIcon->activeSelf(), c.buy == BuyType::Gem);
        engine::DestroyImmediate(card->gameObject());
    }
}

// Takes a purchase from the click to the maximum mark, once for each currency, and checks the
// saved batch, the amounts, the achievements and the pop-ups.
TEST(ShopTest, APurchaseSendsOneBatchAndTheAchievementsOfItsCurrency) {
    struct Case {
        BuyType buy;
        int price;
        bool useCoin;
    };
    for (const Case& c : {Case{BuyType::Coin, 1200, true}, Case{BuyType::Gem, 30, false}}) {
        SCOPED_TRACE(c.price);
        // Each currency gets a new scene, so the counters for openings and batches start from
        // zero.
        StoreScene s;
        s.assets().SetAssetAmount(AssetType::Gem, 100);
        s.assets().SetAssetAmount(AssetType::Coin, 5000);
        const int coins = s.Coins(), gems = s.Gems();
        // The references follow the live achievement data, while the values copied below keep the
        // state before the purchase.
        const C_AchievementData& useCoin =
            *s.world.data->achievementList.Find(AchievementKind::UseCoin);
        const C_AchievementData& collect =
            *s.world.data->achievementList.Find(AchievementKind::CollectFurniture);
        const int useCoinBefore = useCoin.NowProcessValue(),
                  collectBefore = collect.NowProcessValue();
        // The limit of 1 means that this single purchase already fills the item, which the end of
        // the test relies on.
        UI_StoreItemElement* card = NewCard(s, Item(105, BrandType::Brand1, c.buy, c.price, 1));
        // Drops whatever was sent during the setup, so the single batch expected below is the
        // purchase's own.
        s.world.batches.clear();
        card->ClickBuyItem();
        s.Step(20);
        ASSERT_TRUE(s.notice->isNowOpen);
        EXPECT_EQ(s.notice->contentText->text, "T:구매확인텍스트");
        ASSERT_TRUE(engine::ui::TapButton(kConfirm));
        ASSERT_TRUE(s.Settle());
        // Payment, item and achievements have to travel in one batch, so they are not saved by
        // separate requests.
        ASSERT_EQ(s.world.batches.size(), 1u);
        const std::vector<std::string> keys = s.world.Keys(s.world.batches[0]);
        auto has = [&](const std::string& key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        EXPECT_TRUE(has("inventory/i105"));
        // The coin achievement may be in the batch only when coins were spent, so a purchase with
        // gems must leave it out.
        EXPECT_EQ(has("achievement/a30"), c.useCoin);
        EXPECT_TRUE(has("achievement/a31"));
        // Just the currency that paid goes down: the coin case leaves 3800 coins and 100 gems, the
        // gem case 5000 coins and 70 gems.
        EXPECT_EQ(s.Coins(), coins - (c.buy == BuyType::Coin ? c.price : 0));
        EXPECT_EQ(s.Gems(), gems - (c.buy == BuyType::Gem ? c.price : 0));
        // Spending counts by amount, so 1200 coins add 1200, while the collecting achievement
        // below grows by one for each piece.
        EXPECT_EQ(useCoin.NowProcessValue(), useCoinBefore + (c.useCoin ? c.price : 0));
        EXPECT_EQ(collect.NowProcessValue(), collectBefore + 1);
        EXPECT_EQ(s.Owned(105), 1);
        EXPECT_EQ(s.gain->opens, 1);
        EXPECT_EQ(std::any_cast<int>(s.gain->lastData), 105);
        EXPECT_TRUE(s.sound->IsPlayingSFX(SFX::Purchase));
        EXPECT_FALSE(s.HooksLeft());
        // The last allowed piece: the card shows max, and max explains itself.
        EXPECT_FALSE(card->buyButtonObject->activeSelf());
        EXPECT_TRUE(card->maxButtonObject->activeSelf());
        EXPECT_FALSE(card->itemPriceText->gameObject()->activeSelf());
        // Called directly on the card, and must open the simple notice that says why nothing more
        // can be bought.
        card->ClickMaxButton();
        s.Step(20);
        EXPECT_TRUE(s.simple->isNowOpen);
        EXPECT_EQ(s.simple->contentText->text, "T:구매불가텍스트");
    }
}

// Covers two ways a purchase can end without a piece: too little currency before the confirmation,
// and a failed save after it.
TEST(ShopTest, ShortOfTheCurrencyOrAFailedSaveBuysNothing) {
    StoreScene s;
    // Five gems against a price of 30 must lead to the pop-up for missing currency.
    s.assets().SetAssetAmount(AssetType::Gem, 5);
    UI_StoreItemElement* gemCard = NewCard(s, Item(105, BrandType::Brand1, BuyType::Gem, 30));
    gemCard->ClickBuyItem();
    s.Step(20);
    EXPECT_TRUE(s.assetless->isNowOpen);
    // The amount is checked before the player is asked, so no confirmation may appear.
    EXPECT_FALSE(s.notice->isNowOpen);

    // The second half has enough coins, so the failing save is the one reason left for the
    // purchase not to happen.
    s.assets().SetAssetAmount(AssetType::Coin, 5000);
    UI_StoreItemElement* coinCard = NewCard(s, Item(106, BrandType::Brand1, BuyType::Coin, 100));
    const int coins = s.Coins();
    // Set before the click, so that the next batch to be sent is the one for this purchase.
    s.world.FailNextBatch();
    coinCard->ClickBuyItem();
    s.Step(20);
    ASSERT_TRUE(engine::ui::TapButton(kConfirm));
    ASSERT_TRUE(s.Settle());
    // The amount must match the one before the click, so the price of 100 is not lost with the
    // failed save.
    EXPECT_EQ(s.Coins(), coins);
    EXPECT_EQ(s.Owned(106), 0);
    EXPECT_EQ(s.gain->opens, 0);
    EXPECT_FALSE(s.HooksLeft());
    // The buying state must end after a failure too, or the card would still count as busy.
    EXPECT_FALSE(coinCard->IsBuying());
}

// Cards listen for purchases of their item, so a piece bought in another place shows on them
// without a click of their own.
TEST(ShopTest, APieceBoughtElsewhereUpdatesEveryCardOfThatItem) {
    StoreScene s;
    UI_StoreItemElement* a = NewCard(s, Item(105, BrandType::Brand1, BuyType::Coin, 10, 2));
    UI_StoreItemElement* b = NewCard(s, Item(105, BrandType::Brand1, BuyType::Coin, 10, 2));
    UI_StoreItemElement* other = NewCard(s, Item(106, BrandType::Brand1, BuyType::Coin, 10, 2));
    // The counts are written straight into the inventory, which by itself does not redraw the
    // cards. The notification below does that.
    s.user().inventory->haveItemCount[SecureInt(105)] = SecureInt(2);
    s.user().inventory->haveItemCount[SecureInt(106)] = SecureInt(2);
    // The notification carries the item id, by which the cards tell whether it concerns them.
    storetest::EventManager::Instance()->PostNotification<EVENT_TYPE::BUY_FURNITURE>(nullptr, 105);
    EXPECT_TRUE(a->maxButtonObject->activeSelf());
    EXPECT_TRUE(b->maxButtonObject->activeSelf());
    EXPECT_EQ(a->itemHaveAmountText->text, "T:보유 2 (T:최대2)");
    // Item 106 is at its limit of 2 as well, so a card that ignored the id and refreshed anyway
    // would show the maximum mark here.
    EXPECT_FALSE(other->maxButtonObject->activeSelf()) << "another item's card keeps its state";
}

// Uses the shop as the scene sets it up, with its own lists, and checks what it offers to the
// tutorial.
TEST(ShopTest, TheShopOpensAtTheTopAndHandsTheTutorialItsFirstCard) {
    StoreScene s;
    S_PopUpController::Instance()->OpenPopUp("Furniture");
    // Gives the opening time to finish before the scroll position is read, where 1 stands for the
    // top.
    s.Step(30);
    ASSERT_TRUE(s.shop->isNowOpen);
    EXPECT_FLOAT_EQ(s.shop->scrollRect->verticalNormalizedPosition(), 1);
    UI_StoreItemElement* first = s.shop->GetTutorialStoreItemElement();
    ASSERT_NE(first, nullptr);
    // The card has to come from the tutorial's own brand, not just from whichever list is shown
    // first.
    EXPECT_EQ(first->itemInfo->brandType, UI_PopUp_Furniture::kTutorialBrand);
    // The effect text must belong to the very card returned above, so both calls have to agree on
    // the same card.
    EXPECT_EQ(s.shop->GetTutorialStoreItemElementEffectText(), first->effectText->transform());
    S_PopUpController::Instance()->ClosePopUp("Furniture");
    // The pop-up is deactivated only once its closing is over, so some frames must pass before the
    // check.
    s.Step(40);
    EXPECT_FALSE(s.shop->gameObject()->activeSelf());
}

} // namespace
