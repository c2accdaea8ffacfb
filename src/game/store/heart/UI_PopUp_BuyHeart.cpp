#include "game/store/heart/UI_PopUp_BuyHeart.h"

#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/VarList.h"
#include "game/core/data/M_DataManager.h"
#include "game/core/record/C_AssetData.h"
#include "game/core/record/C_DBUser.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/popups/PopUpLayout.h"
#include "game/marketing/M_AdsManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

using engine::Ease;
using engine::Transform;
using engine::Vector3;

constexpr const char* kTitleKey = "하트충전";
constexpr const char* kEmptyContent1Key = "하트가부족해요";
constexpr const char* kEmptyContent2Key = "하트구매확인텍스트";
constexpr const char* kLeftContent1Key = "하트가남아있어요";
constexpr const char* kLeftContent2Key = "게임을플레이해보세요";
constexpr const char* kConfirmKey = "하트구매확인텍스트";
constexpr const char* kConfirmButtonKey = "확인";
constexpr const char* kFullHeartsKey = "하트가득";
constexpr const char* kFreeHeartKey = "무료하트";

bool Online() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    return !loading || loading->CheckInternet();
}

void Post(engine::Object* sender, AssetType type) {
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the bars keep the old amount");
    events->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(sender, type);
}

// Stops what the element is doing and springs it to `to`.
void Grow(Transform* t, Vector3 to) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, to, UI_PopUp_BuyHeart::kShowSeconds)
        .SetEase(Ease::OutBack)
        .SetTarget(t);
}

void GrowUniform(Transform* t, float to = 1) {
    Grow(t, Vector3(to, to, to));
}

void GrowWidth(Transform* t) {
    if (t)
        Grow(t, Vector3(1, t->localScale().y, t->localScale().z));
}

void GrowHeight(Transform* t) {
    if (t)
        Grow(t, Vector3(t->localScale().x, 1, t->localScale().z));
}

void Collapse(Transform* t, bool width, bool height) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    Vector3 s = t->localScale();
    if (width)
        s.x = 0;
    if (height)
        s.y = 0;
    if (width && height)
        s.z = 0;
    t->SetLocalScale(s);
}

void SetActive(engine::Button* button, bool active) {
    if (button)
        button->gameObject()->SetActive(active);
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------

void UI_PopUp_BuyHeart::Awake() {
    UI_PopUp::Awake();
    CollapseAll();
}

void UI_PopUp_BuyHeart::OnEnable() {
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &UI_PopUp_BuyHeart::OnEvent);
        listening_ = true;
    }
    if (M_DataManager* data = M_DataManager::Instance()) {
        if (auto user = std::dynamic_pointer_cast<C_DBUser>(data->dbUser);
            user && !dayChangeHook_) {
            engine::Ref<UI_PopUp_BuyHeart> self = this;
            dayChangeHook_ = user->onChangeDayUpdateData.Subscribe([self] {
                if (UI_PopUp_BuyHeart* p = self.get())
                    p->UpdateAdsButton();
            });
            dayChangeUser_ = user;
        }
    }
}

void UI_PopUp_BuyHeart::OnDisable() {
    if (listening_) {
        listening_ = false;
        if (EventManager* events = EventManager::Instance())
            events->RemoveListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this,
                                                                    &UI_PopUp_BuyHeart::OnEvent);
    }
    if (auto user = dayChangeUser_.lock(); user && dayChangeHook_)
        user->onChangeDayUpdateData.Unsubscribe(dayChangeHook_);
    dayChangeHook_ = 0;
    dayChangeUser_.reset();
    CollapseAll();
    StopAllCoroutines();
}

void UI_PopUp_BuyHeart::CollapseAll() {
    Collapse(topHeaderTrans.get(), true, false);
    Collapse(contentText1Trans.get(), false, true);
    Collapse(contentText2Trans.get(), false, true);
    for (Transform* t : {closeButtonTrans.get(), heartImageTrans.get(), heartBackgroundBack.get(),
                         heartBackgroundFront.get(), buyButtonTrans.get(), fullHeartTrnas.get(),
                         adsButtonTrans.get(), remainCountPanelTrans.get()})
        Collapse(t, true, true);
}

// ---- opening ------------------------------------------------------------------------

void UI_PopUp_BuyHeart::OpenPopUp(const std::any& sendData) {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    const bool empty = !assets || assets->nowHeart <= 0;
    SetActive(buyButton.get(), empty);
    SetActive(adsButton.get(), empty);
    // The anchors are the panel's siblings; local positions also hold while the card is
    // still collapsed to zero width, where world positions cannot be inverted.
    if (Transform* panel = contentPanel.get())
        if (Transform* at = (empty ? contentPanelUpPos : contentPanelDownPos).get())
            panel->SetLocalPosition(at->localPosition());
    if (engine::Text* text = content1Text.get())
        text->text = Translate::Text(empty ? kEmptyContent1Key : kLeftContent1Key);
    if (engine::Text* text = content2Text.get())
        text->text = Translate::Text(empty ? kEmptyContent2Key : kLeftContent2Key);
    if (engine::Button* button = buyButton.get())
        button->SetInteractable(empty);

    UI_PopUp::OpenPopUp(sendData);

    if (engine::Text* text = buyHeartToGemPriceText.get())
        text->text = std::to_string(VarList::buyHeartToGemPrice);
    UpdateAdsButton();
    StartCoroutine(ShowSequence());
    StartCoroutine(SpinBackground());
    StartCoroutine(RockHeart());
}

void UI_PopUp_BuyHeart::UpdateAdsButton() {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    const int left = assets ? int(assets->freeHeartRemainCount) : 0;
    if (engine::Text* text = buyHeartToAdsRemainCountText.get())
        text->text = std::to_string(left) + "/" + std::to_string(VarList::freeHeartCountToday);
    if (engine::Button* button = adsButton.get())
        button->SetInteractable(assets && assets->nowHeart <= 0 && left > 0);
}

engine::Routine UI_PopUp_BuyHeart::ShowSequence() {
    co_await engine::WaitForSeconds{0.1f};
    GrowWidth(topHeaderTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(closeButtonTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(heartImageTrans.get());
    co_await engine::WaitForSeconds{0.05f};
    GrowUniform(heartBackgroundBack.get());
    co_await engine::WaitForSeconds{0.05f};
    GrowUniform(heartBackgroundFront.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowHeight(contentText1Trans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowHeight(contentText2Trans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(buyButtonTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(fullHeartTrnas.get(), 0.9f);
    co_await engine::WaitForSeconds{0.05f};
    GrowUniform(adsButtonTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(remainCountPanelTrans.get());
}

engine::Routine UI_PopUp_BuyHeart::SpinBackground() {
    // Ends with the pop-up: routines stop when its object goes inactive.
    while (true) {
        if (Transform* t = heartBackgroundFront.get())
            t->Rotate(Vector3(0, 0, kSpinDegreesPerSecond * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

engine::Routine UI_PopUp_BuyHeart::RockHeart() {
    while (true) {
        if (Transform* t = heartImageTrans.get()) {
            engine::Tween::Kill(t);
            // Every swing starts from the rest angle: the show sequence's grow kills the
            // first swing half-way, which would otherwise leave the heart tilted for good.
            t->SetLocalEulerAngles(Vector3(0, 0, kRockDegrees));
            engine::Tween::PunchRotation(t, Vector3(0, 0, -kRockDegrees), kRockSeconds, 8, 1)
                .SetTarget(t);
        }
        co_await engine::WaitForSeconds{kRockInterval};
    }
}

// ---- refill for gems ----------------------------------------------------------------

void UI_PopUp_BuyHeart::ClickBuyHeartToGem() {
    if (!Online())
        return;
    engine::Ref<UI_PopUp_BuyHeart> self = this;
    C_AssetData::CheckAsset(
        AssetType::Gem, VarList::buyHeartToGemPrice,
        [self] {
            S_PopUpController* popUps = S_PopUpController::Instance();
            if (!popUps || !self)
                return;
            popUps->OpenPopUp("ButtonNotice",
                              std::any(ButtonNoticeData(Translate::Text(kConfirmKey),
                                                        Translate::Text(kConfirmButtonKey), [self] {
                                                            if (UI_PopUp_BuyHeart* p = self.get())
                                                                p->BuyHeartToGem();
                                                        })));
        },
        [] {
            if (S_PopUpController* popUps = S_PopUpController::Instance())
                popUps->OpenPopUp("Assetless", std::any(AssetType::Gem));
        });
}

void UI_PopUp_BuyHeart::BuyHeartToGem() {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets || buying_)
        return;
    // The gems are counted again: they may have been spent while the notice was up, and the
    // record would write a short balance as 0 and still refill.
    if (assets->nowGem < VarList::buyHeartToGemPrice) {
        if (S_PopUpController* popUps = S_PopUpController::Instance())
            popUps->OpenPopUp("Assetless", std::any(AssetType::Gem));
        return;
    }
    buying_ = true;
    HookLoadingCover();
    engine::Ref<UI_PopUp_BuyHeart> self = this;
    assets->UpdateAssetAmount(AssetType::Gem, SecureInt(-VarList::buyHeartToGemPrice), true,
                              nullptr, false);
    assets->UpdateAssetAmount(
        AssetType::Heart, SecureInt(VarList::maxHeartCount()), false,
        [self] {
            UI_PopUp_BuyHeart* p = self.get();
            if (!p)
                return;
            p->buying_ = false;
            Post(p, AssetType::Gem);
            Post(p, AssetType::Heart);
            p->FlyHearts(kRefillIconCount);
            p->ClosePopUp();
            p->UnhookLoadingCover();
        },
        true,
        [self] {
            if (UI_PopUp_BuyHeart* p = self.get()) {
                p->buying_ = false;
                p->UnhookLoadingCover();
            }
        });
}

// ---- heart for a video --------------------------------------------------------------

void UI_PopUp_BuyHeart::ClickBuyHeartToAds() {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    // The same rule as the button: no video for a heart that could not be granted.
    if (!assets || assets->nowHeart > 0 || assets->freeHeartRemainCount <= 0)
        return;
    if (M_AdsManager* ads = M_AdsManager::Instance())
        ads->ShowRewardAds(RewardAdsType::ChargeHeart);
}

void UI_PopUp_BuyHeart::OnEvent(EVENT_TYPE eventType, engine::Object*, const RewardAdsType& type) {
    if (eventType == EVENT_TYPE::COMPLETE_REWARD_ADS)
        AdsReward(type);
}

void UI_PopUp_BuyHeart::AdsReward(RewardAdsType rewardAdsType) {
    if (!Online())
        return;
    if (rewardAdsType != RewardAdsType::ChargeHeart)
        return;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    // Grants still on their way have spent their free hearts already.
    const int left = int(assets->freeHeartRemainCount) - pendingVideoHearts_;
    if (left <= 0)
        return;
    ++pendingVideoHearts_;
    HookLoadingCover();
    engine::Ref<UI_PopUp_BuyHeart> self = this;
    auto settle = [self] {
        if (UI_PopUp_BuyHeart* p = self.get()) {
            --p->pendingVideoHearts_;
            p->UnhookLoadingCover();
        }
    };
    assets->UpdateAssetAmount(AssetType::Heart, SecureInt(1), true, nullptr, false);
    assets->UpdateFreeHeartRemainCount(
        left - 1,
        [self, settle] {
            UI_PopUp_BuyHeart* p = self.get();
            if (!p)
                return;
            Post(p, AssetType::Heart);
            p->FlyHearts(kVideoIconCount);
            p->UpdateAdsButton();
            p->ClosePopUp();
            settle();
        },
        true, settle);
}

// ---- shared -------------------------------------------------------------------------

void UI_PopUp_BuyHeart::FlyHearts(int count) {
    if (!isLobby)
        return;
    S_AssetGainShowController* show = S_AssetGainShowController::Instance();
    Transform* from = heartImageTrans.get();
    if (show && from)
        show->CreateAssetGainShow(AssetType::Heart, from->position(), count);
}

void UI_PopUp_BuyHeart::HookLoadingCover() {
    // One pair of hooks for however many grants are in flight.
    if (grantsInFlight_++ == 0)
        coverHooks_.Hook();
}

void UI_PopUp_BuyHeart::UnhookLoadingCover() {
    if (grantsInFlight_ == 0 || --grantsInFlight_ > 0)
        return;
    coverHooks_.Unhook();
}

// ---- view ---------------------------------------------------------------------------

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBrown{0.29f, 0.2f, 0.13f, 1};

engine::GameObject* Child(Transform* parent, const std::string& name, engine::Vector2 size,
                          engine::Vector2 pos, engine::Vector2 anchor = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    ui_build::Place(go, anchor, size, pos);
    return go;
}

engine::Image* Picture(Transform* parent, const std::string& name, const std::string& sprite,
                       engine::Vector2 size, engine::Vector2 pos,
                       engine::Color color = engine::Color(1, 1, 1, 1), bool sliced = false) {
    engine::Image* image =
        ui_build::AddImage(Child(parent, name, size, pos), sprite, color, sliced);
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(Transform* parent, const std::string& name, const std::string& text, int size,
                    engine::Vector2 box, engine::Vector2 pos, engine::Color color = kBrown) {
    return ui_build::AddText(Child(parent, name, box, pos), text, size, color);
}

// A sliced plate that is a button; its pictures and texts are added by the caller.
engine::Button* PlateButton(Transform* parent, const std::string& name, const std::string& plate,
                            engine::Vector2 size, engine::Vector2 pos,
                            engine::Vector2 anchor = {0.5f, 0.5f}) {
    engine::GameObject* go = Child(parent, name, size, pos, anchor);
    auto* image = ui_build::AddImage(go, plate, kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

} // namespace

UI_PopUp_BuyHeart* UI_PopUp_BuyHeart::Create(engine::Transform* popUpsParent, bool isLobby) {
    auto frame =
        popup_layout::BuildFrame(kPopUpId, popUpsParent, {900, 1240}, Translate::Text(kTitleKey));
    Transform* panel = frame.panel->transform();
    auto* popUp = frame.root->AddComponent<UI_PopUp_BuyHeart>();
    popUp->popUpId = kPopUpId;
    popUp->popUpTrans = frame.panel;
    popUp->popUpBackImage = frame.backdrop;
    popUp->isVertical = false;
    popUp->isLobby = isLobby;
    popUp->topHeaderTrans = panel->Find("Header");

    engine::Button* close = PlateButton(panel, "CloseButton", "Button_Red", {120, 120}, {390, 560});
    Picture(close->transform(), "Glyph", "Glyph_Close", {70, 70}, {0, 4});
    popUp->closeButtonTrans = close->transform();
    ui_build::OnClick(close, popUp, [](UI_PopUp_BuyHeart& p) { p.ClosePopUp(); });

    // The heart rocks in front of a soft glow and a slowly turning ray burst.
    const engine::Vector2 heartAt{0, 290};
    popUp->heartBackgroundBack = Picture(panel, "HeartBackgroundBack", "Glow", {440, 440}, heartAt,
                                         engine::Color(1, 0.62f, 0.7f, 0.9f))
                                     ->transform();
    popUp->heartBackgroundFront = Picture(panel, "HeartBackgroundFront", "Glow_Ray", {480, 480},
                                          heartAt, engine::Color(1, 0.93f, 0.6f, 0.8f))
                                      ->transform();
    popUp->heartImageTrans =
        Picture(panel, "HeartImage", "Icon_Heart", {260, 260}, heartAt)->transform();

    // The two lines sit higher when the buttons below them show.
    popUp->contentPanelUpPos = Child(panel, "ContentPanelUpPos", {0, 0}, {0, -10})->transform();
    popUp->contentPanelDownPos =
        Child(panel, "ContentPanelDownPos", {0, 0}, {0, -240})->transform();
    Transform* content = Child(panel, "ContentPanel", {820, 200}, {0, -10})->transform();
    popUp->contentPanel = content;
    popUp->content1Text = Label(content, "ContentText1", "", 56, {820, 80}, {0, 45});
    popUp->content1Text->fontStyle = engine::Text::FontStyle::Bold;
    popUp->contentText1Trans = popUp->content1Text->transform();
    popUp->content2Text = Label(content, "ContentText2", "", 40, {820, 70}, {0, -40});
    popUp->contentText2Trans = popUp->content2Text->transform();

    // Refill: full hearts for the gem price.
    engine::Button* buy =
        PlateButton(panel, "BuyButton", "Button_Green", {380, 300}, {-200, 230}, {0.5f, 0});
    popUp->buyButton = buy;
    popUp->buyButtonTrans = buy->transform();
    ui_build::OnClick(buy, popUp, [](UI_PopUp_BuyHeart& p) { p.ClickBuyHeartToGem(); });
    Transform* full = Child(buy->transform(), "FullHeart", {240, 120}, {0, 70})->transform();
    popUp->fullHeartTrnas = full;
    Picture(full, "HeartLeft", "Icon_Heart", {90, 90}, {-70, -6});
    Picture(full, "HeartRight", "Icon_Heart", {90, 90}, {70, -6});
    Picture(full, "HeartCenter", "Icon_Heart", {120, 120}, {0, 4});
    popUp->buyHeartToGemAmountText =
        Label(buy->transform(), "AmountText", Translate::Text(kFullHeartsKey), 40, {340, 60},
              {0, -15}, kWhite);
    popUp->buyHeartToGemAmountText->fontStyle = engine::Text::FontStyle::Bold;
    Transform* price =
        Picture(buy->transform(), "PricePlate", "Slot", {260, 76}, {0, -90}, kWhite, true)
            ->transform();
    Picture(price, "GemIcon", "Icon_Gem", {60, 60}, {-70, 0});
    popUp->buyHeartToGemPriceText = Label(price, "PriceText", "", 44, {140, 70}, {30, 0});

    // One heart for a video, with today's free hearts on a badge.
    engine::Button* ads =
        PlateButton(panel, "AdsButton", "Button_Blue", {380, 300}, {200, 230}, {0.5f, 0});
    popUp->adsButton = ads;
    popUp->adsButtonTrans = ads->transform();
    ui_build::OnClick(ads, popUp, [](UI_PopUp_BuyHeart& p) { p.ClickBuyHeartToAds(); });
    Picture(ads->transform(), "VideoIcon", "Icon_Video", {120, 120}, {-90, 60});
    Picture(ads->transform(), "HeartIcon", "Icon_Heart", {90, 90}, {30, 60});
    popUp->buyHeartToAdsAmountText =
        Label(ads->transform(), "AmountText", "+1", 48, {100, 60}, {130, 60}, kWhite);
    popUp->buyHeartToAdsAmountText->fontStyle = engine::Text::FontStyle::Bold;
    Label(ads->transform(), "FreeText", Translate::Text(kFreeHeartKey), 40, {340, 60}, {0, -50},
          kWhite)
        ->fontStyle = engine::Text::FontStyle::Bold;
    Transform* remain = Picture(ads->transform(), "RemainCountPanel", "Badge_Gold", {180, 64},
                                {0, -112}, kWhite, true)
                            ->transform();
    popUp->remainCountPanelTrans = remain;
    popUp->buyHeartToAdsRemainCountText =
        Label(remain, "RemainCountText", "", 38, {170, 60}, {0, 0});

    frame.root->SetActive(true);
    return popUp;
}
