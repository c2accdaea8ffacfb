/*
 * Runs the heart pop-up: it animates the parts in, refills hearts for gems and grants a heart for
 * a watched video. OpenPopUp picks the texts, position and buttons by whether hearts are left,
 * then starts the show, spin and rock routines; OnDisable collapses the parts again for the next
 * opening. The gem path goes from click to balance check, confirmation and save, while the video
 * path leaves through the ads manager and comes back as an event. Both share a counted pair of
 * loading cover hooks, which has to be released on success and failure alike.
 */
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
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

using engine::Ease;
using engine::Transform;
using engine::Vector3;

constexpr const char* kEmptyContent1Key = "하트가부족해요";
constexpr const char* kEmptyContent2Key = "하트구매확인텍스트";
constexpr const char* kLeftContent1Key = "하트가남아있어요";
constexpr const char* kLeftContent2Key = "게임을플레이해보세요";
// The same key as kEmptyContent2Key, so the confirmation notice repeats the pop-up's second line.
constexpr const char* kConfirmKey = "하트구매확인텍스트";
constexpr const char* kConfirmButtonKey = "확인";

// A scene without a loading panel counts as online, so the purchase is not blocked there.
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
    // Two tweens on one transform would both write its scale. SetTarget ties the new tween to t,
    // which is what lets a later Kill(t) find it.
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, to, UI_PopUp_BuyHeart::kShowSeconds)
        .SetEase(Ease::OutBack)
        .SetTarget(t);
}

void GrowUniform(Transform* t, float to = 1) {
    Grow(t, Vector3(to, to, to));
}

// Keeps the present height and depth, so it suits a transform collapsed in width only. Had y been
// zeroed too, it would stay 0 and the part would remain invisible.
void GrowWidth(Transform* t) {
    if (t)
        Grow(t, Vector3(1, t->localScale().y, t->localScale().z));
}

void GrowHeight(Transform* t) {
    if (t)
        Grow(t, Vector3(t->localScale().x, 1, t->localScale().z));
}

// Zeroes the chosen axes at once, without a tween: a scale of (1, 1, 1) becomes (0, 1, 1) for
// width only and (0, 0, 0) for both. The axes have to match the Grow variant used later, since
// GrowWidth and GrowHeight restore just one.
void Collapse(Transform* t, bool width, bool height) {
    if (!t)
        return;
    // A grow still running would otherwise overwrite the collapsed scale on its next step.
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
    // The show sequence waits before its first grow, so parts left at full size would be visible
    // until then.
    CollapseAll();
}

// Subscribes to finished reward videos and to the user's day change. listening_ and dayChangeHook_
// keep a second call from subscribing twice, and OnDisable resets both.
void UI_PopUp_BuyHeart::OnEnable() {
    if (EventManager* events = EventManager::Instance(); events && !listening_) {
        events->AddListener<EVENT_TYPE::COMPLETE_REWARD_ADS>(this, &UI_PopUp_BuyHeart::OnEvent);
        listening_ = true;
    }
    if (M_DataManager* data = M_DataManager::Instance()) {
        if (auto user = std::dynamic_pointer_cast<C_DBUser>(data->dbUser);
            user && !dayChangeHook_) {
            // The handler holds a Ref and tests it on each call, because the user's signal may
            // outlive the pop-up.
            engine::Ref<UI_PopUp_BuyHeart> self = this;
            dayChangeHook_ = user->onChangeDayUpdateData.Subscribe([self] {
                if (UI_PopUp_BuyHeart* p = self.get())
                    p->UpdateAdsButton();
            });
            // Remembers which user the hook belongs to, as the data manager's dbUser may be
            // another object by the time OnDisable runs. The weak pointer does not keep that user
            // alive.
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
    // If the user is already gone, its signal went with it and there is nothing to unsubscribe.
    if (auto user = dayChangeUser_.lock(); user && dayChangeHook_)
        user->onChangeDayUpdateData.Unsubscribe(dayChangeHook_);
    dayChangeHook_ = 0;
    dayChangeUser_.reset();
    CollapseAll();
    StopAllCoroutines();
}

// Puts the parts into the state ShowSequence grows from: header without width, text lines without
// height, the rest at zero. A part added to the sequence needs its collapse here, or it shows at
// full size before its turn.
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
    // Missing asset data is treated as no hearts: the buttons show, but UpdateAdsButton disables
    // the video one and BuyHeartToGem returns without doing anything.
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

    // Texts and layout are settled before the base class opens the pop-up, and the routines start
    // after it, since they do not survive on an inactive object.
    UI_PopUp::OpenPopUp(sendData);

    if (engine::Text* text = buyHeartToGemPriceText.get())
        text->text = std::to_string(VarList::buyHeartToGemPrice);
    UpdateAdsButton();
    StartCoroutine(ShowSequence());
    StartCoroutine(SpinBackground());
    StartCoroutine(RockHeart());
}

// Also runs on the user's day change and after a granted video heart, so the counter is refreshed
// without reopening. With 2 hearts left of 5 a day it reads "2/5"; without asset data it shows 0
// left and the button is disabled.
void UI_PopUp_BuyHeart::UpdateAdsButton() {
    const C_AssetData* assets = M_DataManager::CurrentAssets();
    const int left = assets ? int(assets->freeHeartRemainCount) : 0;
    if (engine::Text* text = buyHeartToAdsRemainCountText.get())
        text->text = std::to_string(left) + "/" + std::to_string(VarList::freeHeartCountToday);
    if (engine::Button* button = adsButton.get())
        button->SetInteractable(assets && assets->nowHeart <= 0 && left > 0);
}

// Grows the parts one after another. The waits are shorter than the 0.3 second grow, so
// neighbouring grows overlap: the header starts at about 0.1 seconds, the count badge at about
// 0.95, and all is still at about 1.25. Buttons hidden by OpenPopUp are scaled as well, which does
// not make them visible.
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
    // The heart group sits inside the buy button, so it follows the button's own grow, and it
    // settles at 0.9 instead of full size.
    GrowUniform(fullHeartTrnas.get(), 0.9f);
    co_await engine::WaitForSeconds{0.05f};
    GrowUniform(adsButtonTrans.get());
    co_await engine::WaitForSeconds{0.1f};
    GrowUniform(remainCountPanelTrans.get());
}

engine::Routine UI_PopUp_BuyHeart::SpinBackground() {
    // Ends with the pop-up: routines stop when its object goes inactive.
    while (true) {
        // Scaling by the frame time keeps the speed independent of the frame rate: at -10 degrees
        // a second one turn takes 36 seconds.
        if (Transform* t = heartBackgroundFront.get())
            t->Rotate(Vector3(0, 0, kSpinDegreesPerSecond * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}

engine::Routine UI_PopUp_BuyHeart::RockHeart() {
    while (true) {
        if (Transform* t = heartImageTrans.get()) {
            // This kills any tween tied to the heart, its grow included. Swings start at about 0,
            // 2 and 4 seconds and the grow runs from about 0.3 to 0.6, so they do not meet; a much
            // shorter kRockInterval could stop the grow and leave the heart small.
            engine::Tween::Kill(t);
            // Every swing starts from the rest angle: the show sequence's grow kills the
            // first swing half-way, which would otherwise leave the heart tilted for good.
            t->SetLocalEulerAngles(Vector3(0, 0, kRockDegrees));
            engine::Tween::PunchRotation(t, Vector3(0, 0, -kRockDegrees), kRockSeconds, 8, 1)
                .SetTarget(t);
        }
        // The interval is counted from the start of a swing, so a 0.5 second swing is followed by
        // 1.5 seconds of rest.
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
                                                            // The notice can stay up for any length of time, so
                                                            // the pop-up is looked up again when the player
                                                            // confirms.
                                                            if (UI_PopUp_BuyHeart* p = self.get())
                                                                p->BuyHeartToGem();
                                                        })));
        },
        [] {
            if (S_PopUpController* popUps = S_PopUpController::Instance())
                popUps->OpenPopUp("Assetless", std::any(AssetType::Gem));
        });
}

// Takes the price and fills the hearts to the cap. buying_ turns away a second confirmation while
// the first is unanswered.
void UI_PopUp_BuyHeart::BuyHeartToGem() {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets || buying_)
        return;
    // The gems are counted again: they may have been spent while the notice was up, and the
    // record would write a short balance as 0 and still refill.
    if (assets->nowGem < VarList::buyHeartToGemPrice) {
        // With a price of 50 and 30 gems left, nothing is spent and the player is told what is
        // lacking.
        if (S_PopUpController* popUps = S_PopUpController::Instance())
            popUps->OpenPopUp("Assetless", std::any(AssetType::Gem));
        return;
    }
    // Set before the updates, so that an answer arriving during the call clears the flag rather
    // than being overwritten by it.
    buying_ = true;
    HookLoadingCover();
    engine::Ref<UI_PopUp_BuyHeart> self = this;
    // The price goes in as a negative change and without callbacks. The heart update that follows
    // carries both callbacks, so one answer settles the whole refill.
    assets->UpdateAssetAmount(AssetType::Gem, SecureInt(-VarList::buyHeartToGemPrice), true,
                              nullptr, false);
    assets->UpdateAssetAmount(
        AssetType::Heart, SecureInt(VarList::maxHeartCount()), false,
        [self] {
            UI_PopUp_BuyHeart* p = self.get();
            if (!p)
                return;
            // Both answers have to clear this flag and release the cover, or the next refill would
            // be refused and the hooks would stay in place.
            p->buying_ = false;
            Post(p, AssetType::Gem);
            Post(p, AssetType::Heart);
            // The flight starts at the heart picture, so it is launched before the pop-up closes.
            p->FlyHearts(kRefillIconCount);
            p->ClosePopUp();
            p->UnhookLoadingCover();
        },
        true,
        [self] {
            // On failure the pop-up stays open, with no notification and no flying hearts, so the
            // player can try again.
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
    // The event is shared by the reward types, so videos watched for something else are dropped
    // here.
    if (rewardAdsType != RewardAdsType::ChargeHeart)
        return;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return;
    // Grants still on their way have spent their free hearts already.
    const int left = int(assets->freeHeartRemainCount) - pendingVideoHearts_;
    // With 3 free hearts on record and one grant unanswered, left is 2 and this grant writes 1.
    // Without the subtraction both grants would write 2, and one free heart would be given twice.
    if (left <= 0)
        return;
    ++pendingVideoHearts_;
    HookLoadingCover();
    engine::Ref<UI_PopUp_BuyHeart> self = this;
    // Undoes the count and the cover hook together. It serves as the failure callback and as the
    // last step on success, so each grant is settled on either answer.
    auto settle = [self] {
        if (UI_PopUp_BuyHeart* p = self.get()) {
            --p->pendingVideoHearts_;
            p->UnhookLoadingCover();
        }
    };
    // The heart is added without callbacks; the counter update after it reports the result for
    // both.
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
    IAssetGainShow* show = assetGainShow.get();
    ERR_RETURN_IF(!show, "no flying icons set (assetGainShow)");
    Transform* from = heartImageTrans.get();
    if (from)
        show->CreateAssetGainShow(AssetType::Heart, from->position(), count);
}

void UI_PopUp_BuyHeart::HookLoadingCover() {
    // One pair of hooks for however many grants are in flight.
    if (grantsInFlight_++ == 0)
        coverHooks_.Hook();
}

void UI_PopUp_BuyHeart::UnhookLoadingCover() {
    // With two grants in flight the first answer takes the count from 2 to 1 and keeps the hooks;
    // the second reaches 0 and removes them. A call at 0 is ignored, so the count cannot go
    // negative.
    if (grantsInFlight_ == 0 || --grantsInFlight_ > 0)
        return;
    coverHooks_.Unhook();
}
