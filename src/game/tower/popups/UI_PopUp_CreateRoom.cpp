#include "game/tower/popups/UI_PopUp_CreateRoom.h"

#include <string>

#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/tower/popups/PurchaseSteps.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/CreateRoomData.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Tower.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

bool Online() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    return !loading || loading->CheckInternet();
}

void PostAsset(engine::Object* sender, AssetType type) {
    if (Bus* bus = Bus::Instance())
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(sender, type);
}

std::string WithPrice(const char* key, int price) {
    std::string text = Translate::Text(key);
    if (const auto at = text.find("&x"); at != std::string::npos)
        text.replace(at, 2, std::to_string(price));
    return text;
}

void ScaleTo(engine::Transform* t, engine::Vector3 to, engine::Ease ease) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, to, UI_PopUp::kDuration).SetEase(ease).SetTarget(t);
}

constexpr engine::Vector3 kCollapsed{1, 0, 1};

} // namespace

// ---- UI_PopUp_CreateRoom ----------------------------------------------------------------

void UI_PopUp_CreateRoom::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
    for (engine::Transform* t : {changePopUp.get(), noHeartPopUp.get()})
        if (t)
            t->SetLocalScale(kCollapsed);
}

bool UI_PopUp_CreateRoom::IsListedPlace() const {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->alreadyCreatedGridData &&
           user->alreadyCreatedGridData->IsAlreadyCreatedGrid(grid);
}

void UI_PopUp_CreateRoom::OpenPopUp(const std::any& sendData) {
    const auto* data = std::any_cast<CreateRoomData>(&sendData);
    if (!data)
        return;
    grid = data->grid;
    useAssetType = data->useAssetType;
    useAssetAmount = data->useAssetAmount;
    callback = data->callback;
    const bool listed = IsListedPlace();
    const bool coin = useAssetType == AssetType::Coin;
    const bool firstBuild = coin && !listed;
    const std::string message = WithPrice(coin ? "벽생성멘트" : "벽변경멘트", useAssetAmount);
    engine::Text* target = firstBuild ? wallCreateContentText.get()
                           : coin     ? wallCreateNotFirstContentText.get()
                                      : wallChangeContentText.get();
    if (target)
        target->text = message;
    if (firstBuild) {
        UI_PopUp::OpenPopUp(sendData);
        return;
    }
    isNowOpen = true;
    gameObject()->SetActive(true);
    if (engine::Graphic* back = popUpBackImage.get()) {
        engine::Tween::Kill(back);
        engine::Tween::Fade(back, kBackdropAlpha, kDuration).SetTarget(back);
    }
    ScaleTo(coin ? noHeartPopUp.get() : changePopUp.get(), engine::Vector3::one(),
            engine::Ease::OutBack);
}

void UI_PopUp_CreateRoom::ClosePopUp() {
    for (engine::Transform* t : {changePopUp.get(), noHeartPopUp.get()})
        ScaleTo(t, kCollapsed, engine::Ease::InBack);
    UI_PopUp::ClosePopUp();
}

void UI_PopUp_CreateRoom::ClickButton() {
    if (saving_ || !Online())
        return;
    C_DBUser* user = M_DataManager::CurrentUser();
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!user || !assets || !user->alreadyCreatedGridData || !tower)
        return;
    saving_ = true;
    coverHooks_.Hook();
    const bool refill = useAssetType == AssetType::Coin && !IsListedPlace();
    user->alreadyCreatedGridData->UpdateAlreadyCreatedGridData(grid, nullptr, false);
    engine::Ref<UI_PopUp_CreateRoom> self = this;
    refilled_ = refill;
    if (refill)
        heartsBeforeRefill_ = purchase_steps::StageHeartRefill(this, [self](int gained) {
            UI_PopUp_CreateRoom* p = self.get();
            IAssetGainShow* show = p ? p->assetGainShow.get() : nullptr;
            if (show && p->heartCreatePos)
                show->CreateAssetGainShow(AssetType::Heart, p->heartCreatePos->position(), gained);
        });
    if (useAssetType == AssetType::Coin)
        purchase_steps::StageAchievementStep(this, AchievementKind::UseCoin, useAssetAmount);
    const AssetType paid = useAssetType;
    assets->UpdateAssetAmount(
        paid, SecureInt(-useAssetAmount), true,
        [self, paid] {
            if (UI_PopUp_CreateRoom* p = self.get())
                PostAsset(p, paid);
        },
        false);
    tower->CompleteEditWall(
        [self] {
            UI_PopUp_CreateRoom* p = self.get();
            if (!p)
                return;
            p->saving_ = false;
            p->refilled_ = false;
            if (p->callback)
                p->callback();
            p->ClosePopUp();
            p->coverHooks_.Unhook();
        },
        [self] {
            if (UI_PopUp_CreateRoom* p = self.get())
                p->Failed();
        });
}

void UI_PopUp_CreateRoom::Failed() {
    saving_ = false;
    coverHooks_.Unhook();
    // The refill was shown before the save; the record never took it.
    if (refilled_) {
        purchase_steps::RestoreHearts(this, heartsBeforeRefill_);
        refilled_ = false;
    }
}

// ---- UI_PopUp_TowerClear ----------------------------------------------------------------

int UI_PopUp_TowerClear::Refund() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->towerData ? user->towerData->TotalUsedCoin() / 2 : 0;
}

void UI_PopUp_TowerClear::Awake() {
    UI_PopUp::Awake();
    onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
}

void UI_PopUp_TowerClear::OnDisable() {
    if (topDeco) {
        engine::Tween::Kill(topDeco.get());
        topDeco->SetLocalScale(engine::Vector3::zero());
    }
}

void UI_PopUp_TowerClear::OpenPopUp(const std::any& sendData) {
    UI_PopUp::OpenPopUp(sendData);
    StartCoroutine(PopDeco());
}

engine::Routine UI_PopUp_TowerClear::PopDeco() {
    if (coinAmountText)
        coinAmountText->text = std::to_string(Refund());
    co_await engine::WaitForSeconds{0.2f};
    if (topDeco)
        engine::Tween::Scale(topDeco.get(), 1.0f, 0.2f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(topDeco.get());
}

void UI_PopUp_TowerClear::ClickTowerClear() {
    if (saving_ || !Online())
        return;
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets || !tower)
        return;
    saving_ = true;
    coverHooks_.Hook();
    engine::Ref<UI_PopUp_TowerClear> self = this;
    assets->UpdateAssetAmount(
        AssetType::Coin, SecureInt(Refund()), true,
        [self] {
            if (UI_PopUp_TowerClear* p = self.get())
                PostAsset(p, AssetType::Coin);
        },
        false);
    tower->TowerClear(
        [self] {
            UI_PopUp_TowerClear* p = self.get();
            if (!p)
                return;
            p->saving_ = false;
            p->ClosePopUp();
            p->coverHooks_.Unhook();
        },
        [self] {
            if (UI_PopUp_TowerClear* p = self.get()) {
                p->saving_ = false;
                p->coverHooks_.Unhook();
            }
        });
}
