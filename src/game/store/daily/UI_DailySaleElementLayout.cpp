/*
 * Builds the widget tree of a daily sale card in code and wires it to the component. The children
 * are made first, then their pointers are stored in the card's fields, and finally the button's
 * click is tied to ClickBuy. The texts and pictures that depend on the offer are left blank or
 * given a stand-by sprite, since UpdateContent fills them in.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/store/daily/UI_DailySaleElement.h"
#include "game/store/shop/StoreLayout.h"

// A card 300 wide and 400 high: the thumbnail on its plate with the discount badge, the name,
// and the buy button showing "free", the price with its currency, or the max plate; a dark
// cover with "sold" once bought.
UI_DailySaleElement* UI_DailySaleElement::Create(engine::Transform* parent, int index) {
    using namespace ui_build;
    engine::GameObject* go =
        store_layout::Card(parent, "DailySale" + std::to_string(index), {300, 400});
    engine::Transform* t = go->transform();
    const store_layout::CardPicture picture = store_layout::AddCardPicture(t, 80);
    engine::Image* back = picture.back;
    engine::Image* particle = picture.particle;
    engine::Image* thumb = picture.thumbnail;
    engine::Image* discount = Picture(t, "DiscountImage", "Badge_Red", {96, 96}, {-100, 150});
    Bold(Label(discount->transform(), "Label", "50%", 28, {90, 60}, {0, 0}, kWhite));
    engine::Text* name = Bold(Label(t, "Name", "", 28, {280, 40}, {0, -45}));

    engine::Button* buy = PlateButton(t, "BuyButton", "Button_Green", {240, 90}, {0, -125});
    engine::Transform* b = buy->transform();
    // Free, Price and Max share one box on the button, so they would overlap if shown together;
    // UpdateContent leaves exactly one of them on.
    engine::GameObject* free = Child(b, "Free", {220, 80}, {0, 2});
    Bold(AddText(free, Translate::Text("무료"), 36, kWhite));
    engine::GameObject* priced = Child(b, "Price", {220, 80}, {0, 2});
    engine::Image* asset =
        Picture(priced->transform(), "AssetImage", "Icon_Coin", {48, 48}, {-74, 0});
    engine::Text* price =
        Bold(Label(priced->transform(), "PriceText", "", 32, {150, 60}, {26, 0}, kWhite));
    engine::GameObject* max = Child(b, "Max", {220, 80}, {0, 2});
    Bold(AddText(max, Translate::Text("최대"), 34, kWhite));

    // Added after the picture, the name and the button so that it lies over them, at the card's
    // full 300 by 400.
    engine::GameObject* cover = Child(t, "Cover", {300, 400}, {0, 0});
    AddImage(cover, "Panel_Dark", engine::Color(1, 1, 1, 0.8f), true);
    Bold(Label(cover->transform(), "Label", Translate::Text("구매완료"), 40, {280, 80}, {0, 0},
               kWhite));

    auto* card = go->AddComponent<UI_DailySaleElement>();
    // Start draws the offer at this index through the fields below, so all of them have to be set
    // before it runs.
    card->index = index;
    card->thumbnailBackImage = back;
    card->gemItemParticle = particle->gameObject();
    card->thumbnail = thumb;
    card->discountImage = discount->gameObject();
    card->nameText = name;
    card->buyButton = buy;
    card->buyButtonTrans = b;
    card->freeObject = free;
    card->priceObject = priced;
    card->assetImage = asset;
    card->priceText = price;
    card->maxObject = max;
    card->coverObject = cover;
    OnClick(buy, card, &UI_DailySaleElement::ClickBuy);
    // Hidden until UpdateContent finds the offer bought.
    cover->SetActive(false);
    return card;
}
