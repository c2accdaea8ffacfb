/*
 * Draws a furniture card and sells its piece. Init fills in what is fixed for the item and
 * UpdateState what depends on the owned count, so later changes need only UpdateState. A press
 * goes through ClickBuyItem, the balance check and the confirmation to BuyItem, which stages the
 * piece and the achievements and then pays; the payment's callbacks release the card. itemInfo is
 * empty until Init, and the drawing and buying methods do nothing without it.
 */
#include "game/store/furniture/UI_StoreItemElement.h"

#include <charconv>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

constexpr const char* kConfirmKey = "구매확인텍스트";
constexpr const char* kMaxNoticeKey = "구매불가텍스트";

void Show(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

template <class G> void ShowGraphic(const engine::Ref<G>& graphic, bool active) {
    if (G* g = graphic.get())
        g->gameObject()->SetActive(active);
}

// Writes the fewest digits that read back as the same float, so 2.0 gives "2" and 1.5 gives "1.5".
// to_chars adds no terminator, hence the length from result.ptr; 32 characters are enough for any
// float.
std::string Shortest(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Without a player or an inventory the count is 0, so the card still draws, as not owned.
int Owned(int itemId) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->inventory ? user->inventory->GetHaveItemCount(itemId) : 0;
}

} // namespace

// Works on the enum's numbers: 0 to 5 are block bonuses, 8 to 12 in-game items, and the rest, 6
// and 7 included, plain text. Init turns the same numbers into sprite positions, so renumbering
// SkillType means changing both places.
UI_StoreItemElement::SkillLine UI_StoreItemElement::SkillLineOf(SkillType type) {
    const int n = static_cast<int>(type);
    if (n >= 0 && n <= 5)
        return SkillLine::BlockBonus;
    if (n >= 8 && n <= 12)
        return SkillLine::InGameItem;
    return SkillLine::Plain;
}

std::string UI_StoreItemElement::SkillText(SkillType type, int effect) {
    const std::string e = std::to_string(effect);
    switch (type) {
    case SkillType::AddScore_RedBlock:
    case SkillType::AddScore_BlueBlock:
    case SkillType::AddScore_YellowBlock:
    case SkillType::AddScore_GreenBlock:
    case SkillType::AddScore_PurpleBlock:
    case SkillType::AddScore_AllBlock:
        return Translate::Text("점수보너스") + " +" + e;
    case SkillType::AddScore_RemainBlock:
        return Translate::Text("남은블럭추가점수") + " +" + e;
    case SkillType::AddMove:
        return "터치 가능횟수 +" + e; // shown as written: the stage mode is not translated yet
    case SkillType::AddItem_Destroy1Block:
        return Translate::Text("망치횟수") + " +" + e;
    case SkillType::AddItem_ChangeColor:
        return Translate::Text("블럭색변경횟수") + " +" + e;
    case SkillType::AddItem_BlockShuffle:
        return Translate::Text("블럭섞기횟수") + " +" + e;
    case SkillType::AddItem_DestroyAll1Color:
        return Translate::Text("로켓횟수") + " +" + e;
    case SkillType::AddItem_Refill:
        return Translate::Text("블럭채우기횟수") + " +" + e;
    }
    // A skill type without a case gets an empty line instead of an error.
    return {};
}

std::string UI_StoreItemElement::SizeText(engine::Vector3 size) {
    return Translate::Text("사이즈") + " " + Shortest(size.x) + "x" + Shortest(size.y) + "x" +
           Shortest(size.z);
}

void UI_StoreItemElement::Start() {
    // Init may run before or after this. If it has not run yet, UpdateState below finds no
    // itemInfo and returns, and Init draws the state itself.
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_StoreItemElement::OnEvent);
        listening_ = true;
    }
    UpdateState();
}

void UI_StoreItemElement::OnDestroy() {
    if (!listening_)
        return;
    listening_ = false;
    if (EventManager* events = EventManager::Instance())
        events->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_StoreItemElement::OnEvent);
}

void UI_StoreItemElement::Init(const C_ItemStaticInfo& info) {
    const bool gem = info.buyType == BuyType::Gem;
    if (engine::Image* back = thumbnailBackImage.get()) {
        // White is the base for a card that is neither Brand0 nor gem-bought, and it clears the
        // tint of an earlier Init. Brand0 is tested first, so its colour also covers its gem
        // pieces.
        back->color = engine::Color::white();
        if (info.brandType == BrandType::Brand0)
            back->color = builderBrandBackColor;
        else if (gem)
            back->color = gemItemBackColor;
    }
    Show(gemItemParticle, gem);
    // Must be stored before UpdateState at the end, which returns at once while itemInfo is empty.
    itemInfo = info;
    if (engine::Image* thumb = itemThumbnail.get()) {
        thumb->sprite = info.ThumbnailSprite();
        thumb->SetNativeSize();
    }
    if (engine::Text* name = itemNameText.get())
        name->text = info.ItemName();
    if (engine::Text* size = itemSizeText.get())
        size->text = SizeText(info.size);
    if (engine::Text* price = itemPriceText.get())
        price->text = std::to_string(info.price);

    const SkillLine line = SkillLineOf(info.skillType);
    // The three places exclude each other, so the unused ones are switched off here and need no
    // clearing of their text.
    ShowGraphic(blockBonusEffectText, line == SkillLine::BlockBonus);
    ShowGraphic(blockBonusEffectImage, line == SkillLine::BlockBonus);
    ShowGraphic(inGameItemEffectText, line == SkillLine::InGameItem);
    ShowGraphic(inGameItemEffectImage, line == SkillLine::InGameItem);
    ShowGraphic(effectText, line == SkillLine::Plain);
    const std::string text = SkillText(info.skillType, info.skillEffect);
    const S_ResourceTable* table = S_ResourceTable::Instance();
    const int skill = static_cast<int>(info.skillType);
    if (line == SkillLine::BlockBonus) {
        if (engine::Text* t = blockBonusEffectText.get())
            t->text = text;
        // The all-block bonus has a picture of its own; the others use the skill number as the
        // position, so skill 2 reads blockSprite[2]. SkillLineOf has already kept the number
        // within 0 to 5.
        if (engine::Image* icon = blockBonusEffectImage.get(); icon && table)
            icon->sprite = info.skillType == SkillType::AddScore_AllBlock
                               ? table->allBlockSprite
                               : table->blockSprite[static_cast<std::size_t>(skill)];
    } else if (line == SkillLine::InGameItem) {
        if (engine::Text* t = inGameItemEffectText.get())
            t->text = text;
        // Item skills begin at 8, so subtracting 8 gives the ItemType: skill 8 becomes 0 and skill
        // 12 becomes 4.
        if (engine::Image* icon = inGameItemEffectImage.get(); icon && table) {
            // Kept to the line's icon box: the item pictures are drawn far larger than a
            // text line.
            icon->sprite = table->GetItemSprite(static_cast<ItemType>(skill - 8));
            icon->preserveAspect = true;
        }
    } else if (engine::Text* t = effectText.get()) {
        t->text = text;
    }
    UpdateState();
}

void UI_StoreItemElement::UpdateState() {
    if (!itemInfo)
        return;
    const int owned = Owned(itemInfo->id);
    if (engine::Text* have = itemHaveAmountText.get())
        have->text = Translate::Text("보유") + " " + std::to_string(owned) + " (" +
                     Translate::Text("최대") + std::to_string(itemInfo->maxHaveAmount) + ")";
    // With a maximum of 3, owning 2 leaves the price and the buy button on; owning 3 swaps them
    // for the max button. The currency icons below depend on the item alone.
    const bool open = owned < itemInfo->maxHaveAmount;
    ShowGraphic(itemPriceText, open);
    Show(buyButtonObject, open);
    Show(maxButtonObject, !open);
    Show(coinIcon, itemInfo->buyType == BuyType::Coin);
    Show(gemIcon, itemInfo->buyType == BuyType::Gem);
}

void UI_StoreItemElement::ClickBuyItem() {
    if (!itemInfo || buying_)
        return;
    store_kit::Play(SFX::ButtonClick);
    // Currency and price are fixed at the press and carried through the confirmation, so BuyItem
    // charges the figure the player was shown and the balance was checked for.
    const AssetType currency = itemInfo->buyType == BuyType::Gem ? AssetType::Gem : AssetType::Coin;
    const int price = itemInfo->price;
    engine::Ref<UI_StoreItemElement> self = this;
    C_AssetData::CheckAsset(
        currency, price,
        [self, currency, price] {
            store_kit::Confirm(kConfirmKey, [self, currency, price] {
                if (UI_StoreItemElement* card = self.get())
                    card->BuyItem(currency, price);
            });
        },
        [currency] { store_kit::OpenPopUp("Assetless", std::any(currency)); });
}

void UI_StoreItemElement::BuyItem(AssetType assetType, int price) {
    // The connection is tested here, after the confirmation, because it may have dropped while the
    // notice was open. buying_ is tested again for the same reason.
    if (!itemInfo || buying_ || !store_kit::Online())
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    ERR_RETURN_IF(!user || !assets || !user->inventory, "no player record to buy furniture");
    // The balance is counted again: it may have been spent while the notice was up, and the
    // record would write a short balance as 0 and still hand over the piece.
    if (assets->GetAssetAmount(assetType) < price) {
        store_kit::OpenPopUp("Assetless", std::any(assetType));
        return;
    }
    // Raised before any staging, so a second confirmation cannot stage the piece twice. Both
    // callbacks below must lower it and unhook the cover, or the card would stay locked.
    buying_ = true;
    cover_.Hook();
    const int itemId = itemInfo->id;
    // The piece and the achievements are staged first and the payment comes last, because its call
    // saves the whole batch. Staged after it, they would miss that save.
    user->inventory->UpdateInventory(itemId, 1, nullptr, false);
    store_kit::StageFurnitureAchievements(assetType == AssetType::Coin ? price : 0);
    engine::Ref<UI_StoreItemElement> self = this;
    // The amount is a change, not a new balance: a price of 500 is passed as -500.
    assets->UpdateAssetAmount(
        assetType, SecureInt(-price), true,
        [self, assetType, itemId] {
            // If the card was destroyed before the save was answered, the pop-up, the sound and
            // the redraw are all skipped; they belong to the card, not to the purchase.
            UI_StoreItemElement* card = self.get();
            if (!card)
                return;
            card->buying_ = false;
            store_kit::PostAssetAmount(card, assetType);
            card->UpdateState();
            store_kit::OpenPopUp("GainFurniture", std::any(itemId));
            store_kit::Play(SFX::Purchase);
            card->cover_.Unhook();
        },
        true,
        [self] {
            // A failed save only frees the card for another try; nothing is redrawn or announced
            // here.
            if (UI_StoreItemElement* card = self.get()) {
                card->buying_ = false;
                card->cover_.Unhook();
            }
        });
}

void UI_StoreItemElement::ClickMaxButton() {
    store_kit::OpenPopUp("SimpleNotice", std::any(Translate::Text(kMaxNoticeKey)));
}

void UI_StoreItemElement::BuyFurniture(int itemId) {
    // The event carries the id of the piece bought, and other pieces leave this card's count
    // unchanged.
    if (itemInfo && itemInfo->id == itemId)
        UpdateState();
}

void UI_StoreItemElement::OnEvent(EVENT_TYPE eventType, engine::Object*, const int& itemId) {
    if (eventType == EVENT_TYPE::BUY_FURNITURE)
        BuyFurniture(itemId);
}
