#pragma once
#include <any>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_SlidePopUp.h"
#include "game/marketing/RewardAdsType.h"
#include "game/player/daily/DailyProductData.h"
#include "game/store/daily/UI_DailySaleElement.h"
#include "game/store/iap/IAPProductType.h"
#include "game/store/shop/StoreFocusType.h"
#include "game/store/shop/StoreKit.h"
#include "game/store/shop/UI_BuyAssetElement.h"

class C_DBUser;
class UI_StoreItemElement;

// "Store": one long scroll of the currency packs, the daily sale, today's package, the
// gem-furniture row and the VIP package. Opened with a StoreFocusType (or nothing: None), it
// slides up and, in the lobby's copy, scrolls the focus section's header to 68 % of the screen
// height. It starts real-money purchases and grants the completed ones while it is shown
// (COMPLETE_IAP_PRODUCT); a grant confirms its purchase once saved, so a failed one stays
// owed. A copy outside the lobby (`isLobby` false) hides the VIP covers and the sale refresh,
// never scrolls on opening, ignores the day change and flies no icons.
class UI_PopUp_Store : public UI_SlidePopUp {
public:
    static constexpr const char* kPopUpId = "Store";
    static constexpr float kFocusHeight = 0.68f;
    static constexpr float kAdsCoverSeconds = 10;
    static constexpr int kPackageIconCount = 10;

    bool isLobby = false;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Transform> topDecoTrans;
    engine::Vector3 topDecoFirstPos, topDecoMovePos;
    std::vector<engine::Ref<engine::Transform>> buyCoinButtons, buyGemButtons;
    std::vector<engine::Ref<engine::GameObject>> dailyProduct; // index = DailyProductType
    std::vector<engine::Ref<UI_DailySaleElement>> dailySaleElements;
    std::vector<engine::Ref<UI_StoreItemElement>> gemFurnitureElements;
    std::vector<engine::Ref<UI_BuyAssetElement>> assetElements; // the pack cards
    engine::Ref<engine::GameObject> dailySaleRefreshPanel;
    engine::Ref<engine::VerticalLayoutGroup> groupView;
    engine::Ref<engine::Text> dailySaleRemainTimeText, dailyProductRemainTimeText;
    engine::Ref<engine::GameObject> dailyProductCoverImage;
    engine::Ref<engine::GameObject> vipDailySalesCoverObject, vipRibbonObject, vipBuyCoverObject;
    SceneLink<IAssetBar> assetPanel;
    engine::Ref<engine::Transform> vipHeaderTrans, assetHeaderTrans;
    std::vector<engine::Ref<engine::Text>> packagePriceText; // index = DailyProductType
    engine::Ref<engine::Text> vipPriceText;
    // The lobby's fade to black before ClickRestore reloads it; the lobby builder sets it.
    std::function<void(std::function<void()> onFaded)> fadeOutLobby;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    void ClickBuyCoin(int index);
    void ClickBuyGem(int index);
    void ClickDailyProduct(int dailyProductType);
    void ClickBuyVipPackage();
    void ClickRefreshAds();
    void ClickVipCover();
    void ClickRestore();
    void AdsReward(RewardAdsType rewardAdsType);
    void ReloadDailyAchievementList();
    void UpdateDailyProductElement();
    void BuyFurniture(int itemId);

    void CompleteIapProduct(IAPProductType productType);
    void CompleteBuyGem(IAPProductType productType);
    void CompleteBuyDailyProduct(DailyProductType dailyProductType);
    void CompleteBuyVipProduct();

    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const IAPProductType& type);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const RewardAdsType& type);
    void OnEvent(EVENT_TYPE eventType, engine::Object* sender, const int& itemId);

    // The lobby's flying icons, handed to the pack and sale cards too; only the lobby's copy
    // takes them.
    template <class T> void SetAssetGainShow(T* show) {
        if (!isLobby)
            return; // only the lobby has the asset bar the icons fly to
        assetGainShow_.Set(show);
        for (auto& card : assetElements)
            if (UI_BuyAssetElement* c = card.get())
                c->assetGainShow.Set(show);
        for (auto& card : dailySaleElements)
            if (UI_DailySaleElement* c = card.get())
                c->assetGainShow.Set(show);
    }

    // The focus header's screen height as a fraction of the screen (0 bottom, 1 top).
    static float FocusHeight(engine::Transform* header);
    // Saves of this copy still out (grants, coin packs, the sale refresh).
    int SavesOut() const { return cover_.out(); }
    bool IsAdsCoverShown() const { return adsCover_.shown(); }

    // Builds the store below `popUpsParent` (under the scene's S_PopUpController).
    static UI_PopUp_Store* Create(engine::Transform* popUpsParent, bool isLobby);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnSlidOut() override;

private:
    engine::Routine Show();
    engine::Routine ScrollDown(engine::Ref<engine::Transform> focus);
    engine::Routine ForceUpdateCanvas();
    // Stops the step routines; a sale-refresh cover they held comes down with them.
    void StopStepRoutines();
    void EndAdsCover();
    void StartCountdown();
    void Fly(AssetType type, engine::Transform* from, int count);
    void ApplyVipCovers();
    void FailGrant();

    store_kit::CoverHooks cover_;
    bool buyingCoinPack_ = false;
    store_kit::VideoCover adsCover_;
    bool listening_ = false;
    bool hearingFurniture_ = false;
    engine::SubscriptionId dayHookSale_ = 0, dayHookPackage_ = 0;
    std::weak_ptr<C_DBUser> dayUser_;
    SceneLink<IAssetGainShow> assetGainShow_;
};
