/*
 * Runs the store screen: it opens and scrolls the sections, starts purchases and the sale refresh,
 * and redraws what the player record changes. Results come back as events and go by payload type
 * to an OnEvent overload. BUY_FURNITURE is heard from Start to OnDestroy, but purchases, videos
 * and the day change only while the object is enabled. Opening, closing and reloading stop all
 * routines first, so whatever must go on is started again afterwards. isLobby decides whether the
 * VIP covers, section focus, day hooks and flying icons are in use.
 */
#include "game/store/shop/UI_PopUp_Store.h"

#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "game/backend/clock/DayCountdown.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/M_GameManager.h"
#include "game/core/VarList.h"
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/daily/DailySaleData.h"
#include "game/store/daily/UI_DailySaleElement.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/iap/M_IapManager.h"
#include "game/store/shop/UI_BuyAssetElement.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

// An empty or destroyed reference is skipped, so a scene may leave out any of these objects.
void SetShown(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

// Without a player record the answer is false, so the covers show the state of a player who is not
// VIP.
bool IsVip() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->isActiveVip;
}

// Needs no busy flag of its own, because BuyProduct ignores a call while a purchase runs.
void Buy(IAPProductType type) {
    M_IapManager* iap = M_IapManager::Instance();
    ERR_RETURN_IF(!iap, "no purchase manager for the store");
    iap->BuyProduct(type);
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------

void UI_PopUp_Store::Awake() {
    UI_SlidePopUp::Awake();
    UpdateDailyProductElement();
    if (engine::Transform* deco = topDecoTrans.get())
        deco->SetLocalPosition(topDecoFirstPos);
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_Store::Start() {
    // Stops at the shorter of the two lists, so a spare label keeps its text and a spare price is
    // not shown.
    for (std::size_t i = 0; i < packagePriceText.size() && i < VarList::packagePrice.size(); ++i)
        if (engine::Text* text = packagePriceText[i].get())
            text->text = VarList::packagePrice[i];
    if (engine::Text* text = vipPriceText.get())
        text->text = VarList::vipPrice;
    // The flag prevents a second registration and tells OnDestroy whether there is one to remove.
    // Listening goes on while the screen is hidden, so furniture bought elsewhere still updates
    // the package panel.
    if (EventManager* events = EventManager::Instance(); events && !hearingFurniture_) {
        events->AddListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_PopUp_Store::OnEvent);
        hearingFurniture_ = true;
    }
    UI_SlidePopUp::Start(); // hidden until opened
    if (isLobby) {
        ApplyVipCovers();
    } else {
        SetShown(dailySaleRefreshPanel, false);
        SetShown(vipDailySalesCoverObject, false);
        SetShown(vipBuyCoverObject, false);
        SetShown(vipRibbonObject, false);
    }
}

// The two states are opposites: without VIP the sales cover and ribbon show and the buy cover is
// hidden, and with VIP it is the other way round.
void UI_PopUp_Store::ApplyVipCovers() {
    const bool vip = IsVip();
    SetShown(vipDailySalesCoverObject, !vip);
    SetShown(vipRibbonObject, !vip);
    SetShown(vipBuyCoverObject, vip);
}

void UI_PopUp_Store::OnEnable() {
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(this, &UI_PopUp_Store::OnEvent);
        events->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &UI_PopUp_Store::OnEvent);
        listening_ = true;
    }
    // A hook id of 0 means not subscribed, which is what OnDisable resets it to. If there is no
    // player record yet, the next enable tries again.
    if (!isLobby || dayHookSale_)
        return;
    M_DataManager* data = M_DataManager::Instance();
    auto user = data ? std::dynamic_pointer_cast<C_DBUser>(data->dbUser) : nullptr;
    if (!user)
        return;
    engine::Ref<UI_PopUp_Store> self = this;
    dayHookSale_ = user->onChangeDayUpdateData.Subscribe([self] {
        if (UI_PopUp_Store* p = self.get())
            p->ReloadDailyAchievementList();
    });
    dayHookPackage_ = user->onChangeDayUpdateData.Subscribe([self] {
        if (UI_PopUp_Store* p = self.get())
            p->UpdateDailyProductElement();
    });
    // Remembers which record the hooks were made on, so OnDisable removes them from that one even
    // if the data manager holds another by then.
    dayUser_ = user;
}

void UI_PopUp_Store::OnDisable() {
    if (listening_) {
        listening_ = false;
        if (EventManager* events = EventManager::Instance()) {
            events->RemoveListener<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(this,
                                                                     &UI_PopUp_Store::OnEvent);
            events->RemoveListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &UI_PopUp_Store::OnEvent);
        }
    }
    // The record is held weakly. If it is already gone, its signal went with it and there is
    // nothing to unsubscribe.
    if (auto user = dayUser_.lock()) {
        user->onChangeDayUpdateData.Unsubscribe(dayHookSale_);
        user->onChangeDayUpdateData.Unsubscribe(dayHookPackage_);
    }
    dayHookSale_ = dayHookPackage_ = 0;
    dayUser_.reset();
    // Routines end with the object; the video cover they held must not stay up.
    EndAdsCover();
    // Leaves the refresh panel right for the next opening: shown only in the lobby, and only while
    // the sale does not report a forced update today. A missing record counts as not updated.
    const C_DBUser* user = M_DataManager::CurrentUser();
    SetShown(dailySaleRefreshPanel, isLobby && !(user && user->dailySaleData &&
                                                 user->dailySaleData->IsForceUpdateToday()));
}

void UI_PopUp_Store::OnDestroy() {
    if (!hearingFurniture_)
        return;
    hearingFurniture_ = false;
    if (EventManager* events = EventManager::Instance())
        events->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_PopUp_Store::OnEvent);
}

// ---- opening and closing ------------------------------------------------------------

void UI_PopUp_Store::OpenPopUp(const std::any& sendData) {
    StoreFocusType focus = StoreFocusType::None;
    // The pointer form of any_cast gives null for empty data or another type, so such an opening
    // simply has no focus.
    if (const auto* f = std::any_cast<StoreFocusType>(&sendData))
        focus = *f;
    UI_SlidePopUp::OpenPopUp(sendData);
    // The scroll's length is known only once the shown sections are laid out.
    engine::Canvas::UpdateCanvases();
    if (engine::ScrollRect* scroll = scrollRect.get()) {
        // Leftover drag speed would carry the view away from the top, which is position 1; the
        // bottom is 0.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1);
    }
    // Must come before the routines below are started. Opening an already open store would
    // otherwise leave two countdowns and two scrolls running.
    StopStepRoutines();
    StartCoroutine(Show());
    StartCountdown();
    // Stays empty without a focus or outside the lobby, and ScrollDown then ends at once.
    engine::Ref<engine::Transform> header;
    if (isLobby && focus == StoreFocusType::Vip)
        header = vipHeaderTrans;
    else if (isLobby && focus == StoreFocusType::Asset)
        header = assetHeaderTrans;
    StartCoroutine(ScrollDown(header));

    const M_DataManager* data = M_DataManager::Instance();
    if (!data)
        return;
    // Cards and ids are paired by position up to the shorter list. An id without static info
    // leaves its card as it was.
    const std::size_t n = std::min(gemFurnitureElements.size(), data->gemFurnitureList.size());
    for (std::size_t i = 0; i < n; ++i)
        if (UI_StoreItemElement* card = gemFurnitureElements[i].get())
            if (const C_ItemStaticInfo* info = data->itemStaticInfo.Find(data->gemFurnitureList[i]))
                card->Init(*info);
}

void UI_PopUp_Store::ClosePopUp() {
    // Stopping comes before the base close, so it cannot cut off a routine the close itself
    // starts.
    StopStepRoutines();
    UI_SlidePopUp::ClosePopUp();
}

void UI_PopUp_Store::OnSlidOut() {
    if (engine::Transform* deco = topDecoTrans.get()) {
        // A tween still running would write its own position over the reset.
        engine::Tween::Kill(deco);
        deco->SetLocalPosition(topDecoFirstPos);
    }
}

void UI_PopUp_Store::StartCountdown() {
    StartCoroutine(DayCountdown::Run({dailySaleRemainTimeText, dailyProductRemainTimeText}));
}

void UI_PopUp_Store::StopStepRoutines() {
    // This also ends the video cover's timer before it can lower the panel, which is why
    // EndAdsCover has to follow.
    StopAllCoroutines();
    EndAdsCover();
}

engine::Routine UI_PopUp_Store::Show() {
    co_await engine::WaitForSeconds{0.15f};
    if (engine::Transform* deco = topDecoTrans.get()) {
        engine::Tween::Kill(deco);
        // SetTarget ties both tweens to the decoration, so that Tween::Kill(deco) finds them here
        // and in OnSlidOut.
        engine::Tween::LocalMove(deco, topDecoMovePos, 0.2f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(deco);
        // A punch killed halfway leaves the scale off, and the next one would start from there.
        deco->SetLocalScale(engine::Vector3::one());
        engine::Tween::PunchScale(deco, engine::Vector3(0, 0.1f, 0), 0.3f, 1, 1).SetTarget(deco);
    }
}

// The header's height as a share of the screen: y 1440 on a screen 1920 high gives 0.75. A missing
// header or a zero screen height gives 0.
float UI_PopUp_Store::FocusHeight(engine::Transform* header) {
    // Interface positions are screen pixels already: no camera in between.
    const int height = engine::Application::screenHeight();
    return header && height > 0 ? header->position().y / static_cast<float>(height) : 0;
}

// Brings the header to kFocusHeight in three passes, each slower than the last. Scrolling down
// raises the header, so the first pass runs down at 2 per second until the line is reached, the
// second backs up at 1 if it went past, and the third settles at 0.5. With a frame of 0.02 s the
// steps are 0.04, 0.02 and 0.01. A header that starts above the line skips the first pass.
engine::Routine UI_PopUp_Store::ScrollDown(engine::Ref<engine::Transform> focus) {
    if (!focus)
        co_return;
    co_await engine::NextFrame{};
    engine::ScrollRect* scroll = scrollRect.get();
    if (!scroll)
        co_return;
    auto position = [&] { return scroll->verticalNormalizedPosition(); };
    // Measured on the layout as it stands this frame (the scroll moved it).
    auto height = [&] {
        engine::Canvas::UpdateCanvases();
        return FocusHeight(focus.get());
    };
    auto move = [&](float by) {
        // Clamping lets the position land exactly on 0 or 1, the values that end the loops.
        scroll->SetVerticalNormalizedPosition(std::clamp(position() + by, 0.0f, 1.0f));
    };
    // Each phase also ends at the scroll's end, or a header that cannot reach the line would
    // pull the scroll for good.
    while (focus && position() > 0 && height() < kFocusHeight) {
        move(-2 * engine::Time::deltaTime());
        co_await engine::NextFrame{};
    }
    while (focus && position() < 1 && height() > kFocusHeight) {
        move(1 * engine::Time::deltaTime());
        co_await engine::NextFrame{};
    }
    while (focus && position() > 0 && height() < kFocusHeight) {
        move(-0.5f * engine::Time::deltaTime());
        co_await engine::NextFrame{};
    }
}

void UI_PopUp_Store::ClickVipCover() {
    StartCoroutine(ScrollDown(vipHeaderTrans));
}

void UI_PopUp_Store::ClickRestore() {
    // Captures nothing, so it can still run after a fade even if this screen is gone by then.
    auto reload = [] {
        if (M_GameManager* game = M_GameManager::Instance())
            game->ChangeScene("Lobby");
    };
    if (fadeOutLobby)
        fadeOutLobby(reload);
    else
        reload();
}

// ---- purchases started here ---------------------------------------------------------

void UI_PopUp_Store::ClickBuyCoin(int index) {
    // The flag is tested first, so a click during a save does not bring up the no-internet
    // overlay.
    if (buyingCoinPack_ || !store_kit::Online())
        return;
    if (index < 0 || index >= static_cast<int>(VarList::assetStoreCoinAmount.size()))
        return;
    const int price = VarList::assetStoreCoinPrice[static_cast<std::size_t>(index)];
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    // No player record is treated like too few gems. Unlike the pack card, this path asks for no
    // confirmation.
    if (!assets || assets->nowGem < price) {
        store_kit::OpenPopUp("Assetless", std::any(AssetType::Gem));
        return;
    }
    buyingCoinPack_ = true;
    cover_.Hook();
    engine::Ref<UI_PopUp_Store> self = this;
    store_kit::StageCoinPack(
        index,
        [self, index] {
            UI_PopUp_Store* p = self.get();
            if (!p)
                return;
            p->buyingCoinPack_ = false;
            p->cover_.Unhook();
            // A pack without a button gives a null start, and Fly then refreshes the coin bar
            // instead of sending icons.
            engine::Transform* from = static_cast<std::size_t>(index) < p->buyCoinButtons.size()
                                          ? p->buyCoinButtons[static_cast<std::size_t>(index)].get()
                                          : nullptr;
            p->Fly(AssetType::Coin, from, UI_BuyAssetElement::IconCount(index));
            store_kit::PostAssetAmount(p, AssetType::Gem);
        },
        [self] {
            if (UI_PopUp_Store* p = self.get()) {
                p->buyingCoinPack_ = false;
                p->cover_.Unhook();
            }
        });
}

void UI_PopUp_Store::ClickBuyGem(int index) {
    // Three gem products can be reached from Gem1, so an index above 2 is refused even if the
    // table is longer.
    if (index < 0 || index >= static_cast<int>(VarList::assetStoreGemAmount.size()) || index > 2)
        return;
    Buy(static_cast<IAPProductType>(static_cast<int>(IAPProductType::Gem1) + index));
}

void UI_PopUp_Store::ClickDailyProduct(int dailyProductType) {
    // The bound keeps the sum below within the daily packages: type 0 is Package0 itself, and a
    // type equal to kDailyProductTypeCount is refused.
    if (dailyProductType < 0 || dailyProductType >= kDailyProductTypeCount)
        return;
    Buy(static_cast<IAPProductType>(static_cast<int>(IAPProductType::Package0) + dailyProductType));
}

void UI_PopUp_Store::ClickBuyVipPackage() {
    Buy(IAPProductType::VipPackage);
}

// ---- the sale refresh ---------------------------------------------------------------

void UI_PopUp_Store::ClickRefreshAds() {
    // Raised before the video is requested, so a result that comes at once finds a cover to end.
    // The time limit lowers it if no result arrives.
    adsCover_.Show(*this, kAdsCoverSeconds);
    if (M_AdsManager* ads = M_AdsManager::Instance())
        ads->ShowRewardAds(RewardAdsType::RefreshDailySale);
}

void UI_PopUp_Store::EndAdsCover() {
    adsCover_.End(*this);
}

void UI_PopUp_Store::AdsReward(RewardAdsType rewardAdsType) {
    // Comes before the checks, so the cover goes down for any reward, even when offline or when
    // the video was for something else.
    EndAdsCover();
    if (!store_kit::Online() || rewardAdsType != RewardAdsType::RefreshDailySale)
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user || !user->dailySaleData, "no daily sale to refresh");
    // A second cover, for the save this time. Both callbacks release it, so success and failure
    // each balance this hook.
    cover_.Hook();
    engine::Ref<UI_PopUp_Store> self = this;
    user->dailySaleData->UpdateDailySaleData(
        true,
        [self] {
            if (UI_PopUp_Store* p = self.get()) {
                p->ReloadDailyAchievementList();
                p->cover_.Unhook();
            }
        },
        true,
        [self] {
            if (UI_PopUp_Store* p = self.get())
                p->cover_.Unhook();
        });
}

void UI_PopUp_Store::ReloadDailyAchievementList() {
    for (auto& card : dailySaleElements)
        if (UI_DailySaleElement* c = card.get())
            c->UpdateContent();
    // Stops the countdown along with everything else, an opening scroll included, so the countdown
    // is started again below. An inactive object starts none; OpenPopUp does that when it is next
    // shown.
    StopStepRoutines();
    if (gameObject()->activeInHierarchy())
        StartCountdown();
    const C_DBUser* user = M_DataManager::CurrentUser();
    SetShown(dailySaleRefreshPanel,
             !(user && user->dailySaleData && user->dailySaleData->IsForceUpdateToday()));
    if (gameObject()->activeInHierarchy())
        StartCoroutine(ForceUpdateCanvas());
}

engine::Routine UI_PopUp_Store::ForceUpdateCanvas() {
    engine::VerticalLayoutGroup* group = groupView.get();
    if (!group)
        co_return;
    // Switching the group off for a frame and on again makes it lay its children out anew, now
    // that the refresh panel may have changed.
    group->SetEnabled(false);
    co_await engine::NextFrame{};
    // Looked up again because the group may have been destroyed during the wait.
    if (engine::VerticalLayoutGroup* g = groupView.get())
        g->SetEnabled(true);
}

// ---- the package panel ---------------------------------------------------------------

void UI_PopUp_Store::UpdateDailyProductElement() {
    // Hiding all the panels first means at most one is shown, and none when a return below is
    // taken.
    for (auto& panel : dailyProduct)
        SetShown(panel, false);
    const C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->dailyProductData)
        return;
    const DailyProductType type = user->dailyProductData->GetDailyProductType();
    const int t = static_cast<int>(type);
    if (t < 0 || t >= static_cast<int>(dailyProduct.size()))
        return;
    SetShown(dailyProduct[static_cast<std::size_t>(t)], true);
    const int itemId = DailyProductItemId(type);
    bool maxed = false;
    // Only a package with an item id above 0 can be maxed. Owning 3 of an item whose limit is 3
    // covers it; an item without static info never counts as maxed.
    if (itemId > 0) {
        const M_DataManager* data = M_DataManager::Instance();
        const C_ItemStaticInfo* item = data ? data->itemStaticInfo.Find(itemId) : nullptr;
        const int owned = user->inventory ? user->inventory->GetHaveItemCount(itemId) : 0;
        maxed = item && owned >= item->maxHaveAmount;
    }
    SetShown(dailyProductCoverImage, maxed || !user->dailyProductData->IsPossibleBuy());
}

void UI_PopUp_Store::BuyFurniture(int itemId) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->dailyProductData)
        return;
    const DailyProductType type = user->dailyProductData->GetDailyProductType();
    // Redraws only when the furniture just bought is the item in today's package, as the new count
    // may have reached its limit.
    if (type != DailyProductType::Package0 && DailyProductItemId(type) == itemId)
        UpdateDailyProductElement();
}

// ---- events ---------------------------------------------------------------------------

void UI_PopUp_Store::OnEvent(EVENT_TYPE eventType, engine::Object*, const IAPProductType& type) {
    if (eventType == EVENT_TYPE::COMPLETE_IAP_PRODUCT)
        CompleteIapProduct(type);
}

void UI_PopUp_Store::OnEvent(EVENT_TYPE eventType, engine::Object*, const RewardAdsType& type) {
    if (eventType == EVENT_TYPE::COMPLETE_REWARD_ADS)
        AdsReward(type);
}

void UI_PopUp_Store::OnEvent(EVENT_TYPE eventType, engine::Object*, const int& itemId) {
    if (eventType == EVENT_TYPE::BUY_FURNITURE)
        BuyFurniture(itemId);
}

void UI_PopUp_Store::Fly(AssetType type, engine::Transform* from, int count) {
    IAssetGainShow* show = isLobby ? assetGainShow_.get() : nullptr;
    // Icons need both the lobby's show and a start point; without either one the bar is updated
    // directly.
    if (show && from) {
        show->CreateAssetGainShow(type, from->position(), count);
        return;
    }
    // No icons to land and refresh the bar: refresh it now.
    store_kit::PostAssetAmount(this, type);
}
