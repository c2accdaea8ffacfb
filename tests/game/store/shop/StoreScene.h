/*
 * Builds a working store and gives the tests short calls to drive it. The constructor creates the
 * player, loads a scene whose factory fills the pointers, and then takes the subscriber counts
 * that HooksLeft compares against. A test usually opens the store, presses or buys something, and
 * calls Settle before it reads balances or icons. Each time the loading cover goes on, the data
 * about to be saved is copied into the world's batches, which Sent reads. The pointers refer to
 * objects of the loaded scene, so they are of no use after a different scene is loaded.
 */
#pragma once
// A headless scene around the store: the real store (the lobby's copy or another scene's),
// the furniture shop, the notices, "Assetless", the loading cover, the asset bar with its
// flying icons, the ads wrapper, the purchase manager over the local purchase stand-in and a
// probe in place of "GainFurniture", on a signed-in new player on the loopback backend.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/RecordWorld.h"
#include "game/store/assetless/UI_PopUp_Assetless.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/iap/M_IapManager.h"
#include "game/store/shop/UI_PopUp_Store.h"
#include "services/iap/PurchaseService.h"

namespace storetest {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using VarnelLibrary::EventSystem::EventManager;

// Sixty frames make a second, so Step(30) is half a second.
constexpr float kFrame = 1.0f / 60;

class StoreScene {
public:
    // The order matters: services and player first, then the scene that reads them, then the
    // recorder and the counts.
    explicit StoreScene(bool isLobby = true, DateTime now = At(2025, 3, 5, 12, 0, 0)) : world(now) {
        // The prefix shows that a text went through translation, and leaves its key readable.
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        // Reads the member on each call, so a test can change online at any time.
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        // Set before the scene loads, because the canvas fits itself to this size.
        world.driver().service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        iap::PurchaseOptions options;
        // 0.1 s is 6 frames, half of the 12 that BuyProduct runs.
        options.purchaseDelaySeconds = 0.1;
        iap::PurchaseService::Current().SetOptions(options);
        world.user().NewUser(nullptr);
        // EXPECT is used because a gtest ASSERT returns from its function and can't be used in a
        // constructor.
        EXPECT_TRUE(world.Settle());
        // The factory runs on each load of this scene name, so loading it again builds new objects
        // and refills the pointers.
        engine::SceneManager::RegisterScene("StoreScene", [this, isLobby](engine::Scene) {
            auto* managers = engine::GameObject::Create("SceneManagers");
            managers->AddComponent<M_EventManager>();
            managers->AddComponent<M_AdsManager>();
            managers->AddComponent<S_ResourceTable>();
            iapManager = managers->AddComponent<M_IapManager>();
            engine::GameObject* soundGo = engine::GameObject::Create("Sound");
            // Kept inactive until the clips are added, so the manager has its library when it is
            // switched on.
            soundGo->SetActive(false);
            sound = soundGo->AddComponent<M_SoundManager>();
            sound->AddLibraryClips();
            soundGo->SetActive(true);
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
            bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
            popUps->AddComponent<S_PopUpController>();
            store = UI_PopUp_Store::Create(popUps->transform(), isLobby);
            shop = UI_PopUp_Furniture::Create(popUps->transform());
            auto* gainGo = engine::GameObject::CreateWith<engine::RectTransform>(
                "GainFurniture", popUps->transform());
            gain = gainGo->AddComponent<ProbePopUp>();
            // The probe takes the id of the pop-up it replaces. Its opens and lastData then show
            // what the store asked for.
            gain->popUpId = "GainFurniture";
            assetless = UI_PopUp_Assetless::Create(popUps->transform());
            simple = UI_PopUp_SimpleNotice::Create(popUps->transform());
            notice = UI_PopUp_ButtonNotice::Create(popUps->transform());
            loading = S_LoadingPanelController::Create(canvasGo->transform());
            show = S_AssetGainShowController::Create(canvasGo->transform(), *bar);
            // The store is created before the icon controller, which itself needs the bar, so they
            // are joined here at the end.
            store->assetPanel.Set(bar);
            store->SetAssetGainShow(show);
        });
        engine::SceneManager::LoadScene("StoreScene");
        // Lets the scene start first, so that hooks made during the start belong to the counts
        // below.
        Step(2);
        EXPECT_NE(S_PopUpController::Instance(), nullptr);
        world.facade->loadingCoverOn.Subscribe(
            [this] { world.batches.push_back(world.facade->SaveTargetData()); });
        // Taken after the recorder has subscribed. Counted earlier, the recorder itself would look
        // like a hook left behind.
        coverOnHooks = world.facade->loadingCoverOn.size();
        coverOffHooks = world.facade->loadingCoverOff.size();
        world.batches.clear();
    }
    // Both settings outlive this object, and the probe holds its address, so they must be cleared
    // here.
    ~StoreScene() {
        engine::Application::service().SetReachabilityProbe(nullptr);
        Translate::SetTranslator(nullptr);
    }

    void Step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    // Frames until the backend has answered every batch.
    bool Settle() {
        bool ok = world.Settle();
        // One more frame lets the scene act on the answers. The result is the one from before that
        // frame.
        Step(1);
        return ok;
    }
    C_DBUser& user() { return world.user(); }
    C_AssetData& assets() { return *world.user().assetData; }
    int Gems() { return assets().nowGem; }
    int Coins() { return assets().nowCoin; }
    int Owned(int itemId) { return user().inventory->GetHaveItemCount(itemId); }

    void Open(StoreFocusType focus = StoreFocusType::None) {
        // The focus travels as std::any, so it has to be passed as a StoreFocusType.
        S_PopUpController::Instance()->OpenPopUp("Store", std::any(focus));
        Step(30); // slid in, the decoration punched
        // A failure here leaves Open alone, and the calling test goes on.
        ASSERT_TRUE(store->isNowOpen);
    }
    void Close() {
        S_PopUpController::Instance()->ClosePopUp("Store");
        Step(40);
    }
    // Counts icons still in flight, so read it before they land.
    int FlyingIcons() { return show->assetGainShowPool->countActive(); }
    // Compares numbers of subscribers, and a difference in either direction counts as left over.
    bool HooksLeft() {
        return world.facade->loadingCoverOn.size() != coverOnHooks ||
               world.facade->loadingCoverOff.size() != coverOffHooks;
    }
    bool CoverShown() { return loading->IsCoverWanted(); }
    // Buys a real-money product through the stand-in and runs until its grant is answered.
    void BuyProduct(IAPProductType type) {
        iapManager->BuyProduct(type);
        Step(12); // the stand-in's delay: the completion is posted to the shown store
    }
    // Purchases whose grant has not yet been confirmed by a save.
    std::vector<IAPProductType> Owed() { return iapManager->UnconfirmedPurchases(); }
    // Sends the completion event without a purchase behind it, so nothing becomes owed.
    void Post(IAPProductType type) {
        EventManager::Instance()->PostNotification<EVENT_TYPE::COMPLETE_IAP_PRODUCT>(nullptr, type);
    }
    // A batch that lacks the path gives an empty Json, which keeps a missing value apart from a
    // saved 0. The batch index must exist, since at() throws otherwise.
    Json Sent(std::size_t batch, const std::string& key) {
        return world.batches.at(batch).value(world.UserPath(key), Json());
    }

    // Declared first, so it is built before the other members and destroyed after them.
    RecordWorld world;
    bool online = true;
    std::size_t coverOnHooks = 0, coverOffHooks = 0;
    UI_PopUp_Store* store = nullptr;
    UI_PopUp_Furniture* shop = nullptr;
    ProbePopUp* gain = nullptr;
    UI_PopUp_Assetless* assetless = nullptr;
    UI_PopUp_SimpleNotice* simple = nullptr;
    UI_PopUp_ButtonNotice* notice = nullptr;
    UI_AssetPanel* bar = nullptr;
    S_LoadingPanelController* loading = nullptr;
    S_AssetGainShowController* show = nullptr;
    M_IapManager* iapManager = nullptr;
    M_SoundManager* sound = nullptr;
};

} // namespace storetest
