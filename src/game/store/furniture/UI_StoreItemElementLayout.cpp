/*
 * Builds a store card in code and returns it already wired. The child pictures, texts and buttons
 * are created first, then the component is added to the card's object, given pointers to them, and
 * bound to the two buttons' clicks. Several children share one place: the three forms of the
 * effect line, the coin and gem icons, and the buy and max buttons. Whoever fills the card
 * therefore has to choose which of them show.
 */
#include "game/core/Translate.h"
#include "game/core/widgets/UiBuild.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/shop/StoreLayout.h"

// A card 300 wide and 470 high: the thumbnail on its colour plate at the top, name, size and
// skill lines under it, the owned count, and the price on the buy button (or the max plate).
UI_StoreItemElement* UI_StoreItemElement::Create(engine::Transform* parent,
                                                 const std::string& name) {
    using namespace ui_build;
    engine::GameObject* go = store_layout::Card(parent, name, {300, 470});
    engine::Transform* t = go->transform();
    const store_layout::CardPicture picture = store_layout::AddCardPicture(t, 120);
    engine::Image* back = picture.back;
    engine::Image* particle = picture.particle;
    engine::Image* thumb = picture.thumbnail;
    engine::Text* nameText = Bold(Label(t, "Name", "", 30, {280, 40}, {0, -6}));
    engine::Text* size = Label(t, "Size", "", 22, {280, 30}, {0, -40});

    // Three forms of one row at y -72: a centred line, or one of two icons with text beside it.
    // Taking positions as centres, an icon covers x -125 to -95 and its 230 wide text starts at
    // -95, so the two meet without overlapping.
    engine::Text* plain = Label(t, "EffectText", "", 22, {280, 30}, {0, -72});
    engine::Image* blockIcon = Picture(t, "BlockBonusEffectImage", "", {30, 30}, {-110, -72});
    engine::Text* blockText = Label(t, "BlockBonusEffectText", "", 22, {230, 30}, {20, -72});
    engine::Image* itemIcon = Picture(t, "InGameItemEffectImage", "", {30, 30}, {-110, -72});
    engine::Text* itemText = Label(t, "InGameItemEffectText", "", 22, {230, 30}, {20, -72});
    engine::Text* have = Label(t, "HaveAmount", "", 22, {280, 30}, {0, -104});

    engine::Button* buy = PlateButton(t, "BuyButton", "Button_Green", {240, 80}, {0, -168});
    // Both currency icons are left active on the same spot, so one has to be hidden before the
    // card is shown.
    engine::Image* coin = Picture(buy->transform(), "CoinIcon", "Icon_Coin", {46, 46}, {-74, 2});
    engine::Image* gem = Picture(buy->transform(), "GemIcon", "Icon_Gem", {46, 46}, {-74, 2});
    engine::Text* price =
        Bold(Label(buy->transform(), "Price", "", 32, {150, 60}, {26, 2}, kWhite));
    engine::Button* max = PlateButton(t, "MaxButton", "Button_Gray", {240, 80}, {0, -168});
    Bold(Label(max->transform(), "Label", Translate::Text("최대"), 32, {220, 60}, {0, 2}, kWhite));

    auto* card = go->AddComponent<UI_StoreItemElement>();
    card->thumbnailBackImage = back;
    card->gemItemParticle = particle->gameObject();
    card->itemThumbnail = thumb;
    card->itemNameText = nameText;
    card->itemSizeText = size;
    card->effectText = plain;
    card->blockBonusEffectText = blockText;
    card->blockBonusEffectImage = blockIcon;
    card->inGameItemEffectText = itemText;
    card->inGameItemEffectImage = itemIcon;
    card->itemHaveAmountText = have;
    card->itemPriceText = price;
    card->buyButton = buy;
    // The whole object is kept besides the button, so switching it off also hides the price and
    // currency icons below it.
    card->buyButtonObject = buy->gameObject();
    card->maxButtonObject = max->gameObject();
    card->coinIcon = coin->gameObject();
    card->gemIcon = gem->gameObject();
    OnClick(buy, card, &UI_StoreItemElement::ClickBuyItem);
    OnClick(max, card, &UI_StoreItemElement::ClickMaxButton);
    // The max plate lies exactly over the buy button, so a new card starts with it hidden.
    max->gameObject()->SetActive(false);
    return card;
}
