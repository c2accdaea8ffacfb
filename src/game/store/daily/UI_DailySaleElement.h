#pragma once
#include <optional>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/player/daily/DailySaleData.h"
#include "game/store/shop/StoreKit.h"

// One card of the daily sale in the store: the offer at `index` of today's sale. A free
// handful is taken at once, a priced offer after a confirmation; the grant, the charge, the
// furniture achievements and the bought flag travel in one batch. Listens for BUY_FURNITURE
// from its start to its destruction, since a piece bought elsewhere may reach its maximum.
class UI_DailySaleElement : public engine::Component {
public:
    static constexpr int kIconCount = 5;

    int index = 0;
    engine::Ref<engine::GameObject> discountImage, gemItemParticle;
    engine::Ref<engine::Image> thumbnailBackImage;
    engine::Color builderBrandBackColor{1, 0.87f, 0.62f, 1};
    engine::Color gemItemBackColor{0.8f, 0.9f, 1, 1};
    engine::Ref<engine::Text> priceText, nameText;
    engine::Ref<engine::Transform> buyButtonTrans;
    engine::Ref<engine::Image> thumbnail, assetImage;
    engine::Ref<engine::GameObject> maxObject, freeObject, priceObject, coverObject;
    engine::Ref<engine::Button> buyButton;
    std::optional<DailySale> dailySale; // the offer shown
    // The lobby's flying icons; empty in other scenes, which fly none.
    SceneLink<IAssetGainShow> assetGainShow;

    void UpdateContent();
    void ClickBuy();
    void BuyFurniture(int itemId);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const int& itemId);
    bool IsBuying() const { return buying_; }

    // A card laid out under `parent` (button "BuyButton").
    static UI_DailySaleElement* Create(engine::Transform* parent, int index);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Buy();
    void Bought(DailySale offer);

    bool listening_ = false;
    bool buying_ = false;
    store_kit::CoverHooks cover_;
};
