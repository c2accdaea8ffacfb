#pragma once
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AssetType.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/store/shop/StoreKit.h"

// One furniture card of the shop and of the store's gem-furniture row: the thumbnail on its
// brand's colour, the name, size, skill line, price, owned count, and buy or max. Buying asks
// for confirmation, then pays, adds the piece and advances the furniture achievements in one
// batch, and opens "GainFurniture" once saved. The owned count follows BUY_FURNITURE from
// anywhere, from the card's start to its destruction.
class UI_StoreItemElement : public engine::Component {
public:
    engine::Ref<engine::GameObject> gemItemParticle;
    engine::Ref<engine::Image> thumbnailBackImage;
    engine::Color builderBrandBackColor{1, 0.87f, 0.62f, 1};
    engine::Color gemItemBackColor{0.8f, 0.9f, 1, 1};
    std::optional<C_ItemStaticInfo> itemInfo;
    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Text> effectText;
    engine::Ref<engine::Text> blockBonusEffectText;
    engine::Ref<engine::Image> blockBonusEffectImage;
    engine::Ref<engine::Text> inGameItemEffectText;
    engine::Ref<engine::Image> inGameItemEffectImage;
    engine::Ref<engine::Text> itemSizeText, itemPriceText, itemHaveAmountText;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::GameObject> buyButtonObject, maxButtonObject;
    engine::Ref<engine::GameObject> coinIcon, gemIcon;

    void Init(const C_ItemStaticInfo& info);
    void UpdateState();
    void ClickBuyItem();
    void BuyItem(AssetType assetType, int price);
    void ClickMaxButton();
    void BuyFurniture(int itemId);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const int& itemId);
    int GetItemPrice() const { return itemInfo ? itemInfo->price : 0; }
    engine::Button* GetBuyButton() const { return buyButton.get(); }
    // True from a confirmed purchase until its save is answered; presses wait meanwhile.
    bool IsBuying() const { return buying_; }

    // The skill line of an item: the text and which of the three places shows it.
    enum class SkillLine { BlockBonus, InGameItem, Plain };
    static SkillLine SkillLineOf(SkillType type);
    static std::string SkillText(SkillType type, int effect);
    // "<사이즈> 2x1x3".
    static std::string SizeText(engine::Vector3 size);

    // A card laid out under `parent` (buttons "BuyButton" and "MaxButton").
    static UI_StoreItemElement* Create(engine::Transform* parent, const std::string& name);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool listening_ = false;
    bool buying_ = false;
    store_kit::CoverHooks cover_;
};
