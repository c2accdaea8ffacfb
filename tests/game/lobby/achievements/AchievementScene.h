/*
 * Builds a running scene for the achievement tests and gives them short calls to drive and read
 * it. The constructor sets the global hooks, signs the player in, lets the test edit the record,
 * loads the scene and then takes its baselines, in that order. After that a test opens the list,
 * acts on a row, lets frames or saves run through Step() or Settle(), and reads rows, sums,
 * batches and hooks back.
 */
#pragma once
// A headless lobby corner around "AchievementList": the real list with its rows and strip, the
// loading cover, the asset bar with its flying icons, the ads wrapper, probes in place of
// "Store" and "GainInGameItem", on a signed-in new player on the loopback backend. `prepare`
// runs on the record before the scene is built (the list builds its rows when it starts).
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/ProbePopUp.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/achievements/UI_PopUp_AchievementList.h"
#include "game/lobby/assets/S_AssetGainShowController.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/marketing/M_AdsManager.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/RecordWorld.h"

namespace achievementtest {

using recordtest::At;
using recordtest::Json;
using recordtest::RecordWorld;
using VarnelLibrary::EventSystem::EventManager;

constexpr float kFrame = 1.0f / 60;

// The hooks set in the constructor capture this object, so it must stay where it was built. The
// translator and the network probe are global, so scenes should follow one another and not
// overlap.
class AchievementScene {
public:
    explicit AchievementScene(std::function<void(RecordWorld&)> prepare = nullptr,
                              DateTime now = At(2025, 3, 5, 12, 0, 0))
        : world(now) {
        Translate::SetTranslator([](std::string_view key) { return "T:" + std::string(key); });
        // Reads the member on each call, so a test can go offline or come back at any moment by
        // setting online.
        engine::Application::service().SetReachabilityProbe([this] { return online; });
        world.driver().service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        world.user().NewUser(nullptr);
        // The sign-in has to finish first, because prepare edits the new player's record.
        EXPECT_TRUE(world.Settle());
        // Counts from here on, including calls made while the scene is built, so tests compare
        // with an earlier value and not with 0.
        C_DBUser::SetAchievementRewardAlarmHook([this] { ++alarms; });
        if (prepare)
            prepare(world);
        engine::SceneManager::RegisterScene("AchievementScene", [this](engine::Scene) {
            auto* managers = engine::GameObject::Create("SceneManagers");
            managers->AddComponent<M_EventManager>();
            managers->AddComponent<M_AdsManager>();
            managers->AddComponent<S_ResourceTable>();
            engine::GameObject* soundGo = engine::GameObject::Create("Sound");
            // Kept off while the clips are added, so that the sound object becomes active with its
            // clips in place.
            soundGo->SetActive(false);
            soundGo->AddComponent<M_SoundManager>()->AddLibraryClips();
            soundGo->SetActive(true);
            auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
            canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
            UI_AssetPanel* bar = UI_AssetPanel::Create(canvasGo->transform());
            auto* popUps = engine::GameObject::CreateWith<engine::RectTransform>(
                "PopUps", canvasGo->transform());
            static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
            popUps->AddComponent<S_PopUpController>();
            list = UI_PopUp_AchievementList::Create(popUps->transform());
            store = Probe(popUps, "Store");
            gainItem = Probe(popUps, "GainInGameItem");
            loading = S_LoadingPanelController::Create(canvasGo->transform());
            show = S_AssetGainShowController::Create(canvasGo->transform(), *bar);
            // The icon show is created after the list, so it is handed over here and not at the
            // list's creation.
            list->SetAssetGainShow(show);
        });
        engine::SceneManager::LoadScene("AchievementScene");
        Step(2);
        // Keeps a copy of the save data each time the loading cover is asked for, which lets a
        // test look at what a claim sent.
        world.facade->loadingCoverOn.Subscribe(
            [this] { world.batches.push_back(world.facade->SaveTargetData()); });
        // Counted after the subscription above, so the scene's own hook belongs to the baseline;
        // counted before it, HooksLeft() would report a leftover from the start.
        coverOnHooks = world.facade->loadingCoverOn.size();
        coverOffHooks = world.facade->loadingCoverOff.size();
        // Drops what was recorded during setup, so batch 0 is the first one caused by the test.
        world.batches.clear();
    }
    // Takes both global hooks away; the probe holds this object and would otherwise be called
    // after its end.
    ~AchievementScene() {
        engine::Application::service().SetReachabilityProbe(nullptr);
        Translate::SetTranslator(nullptr);
    }

    void Step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(dt);
    }
    // Runs one more frame even when the world fails to settle, so the screen can follow the
    // record, and returns the world's own result.
    bool Settle() {
        bool ok = world.Settle();
        Step(1);
        return ok;
    }
    C_DBUser& user() { return world.user(); }
    int Coins() { return world.user().assetData->nowCoin; }
    int Gems() { return world.user().assetData->nowGem; }
    // Returns the live record, so a change made through it is a change to the player's data. The
    // kind must be in the achievement table.
    C_AchievementData& Record(AchievementKind kind) {
        C_AchievementData* record = world.data->achievementList.Find(kind);
        EXPECT_NE(record, nullptr);
        return *record;
    }

    // Returns void because ASSERT_TRUE needs that. A failure there leaves this method but does not
    // by itself stop the calling test.
    void Open() {
        S_PopUpController::Instance()->OpenPopUp(UI_PopUp_AchievementList::kPopUpId);
        Step(30);
        ASSERT_TRUE(list->isNowOpen);
    }
    void Close() {
        S_PopUpController::Instance()->ClosePopUp(UI_PopUp_AchievementList::kPopUpId);
        Step(40);
    }
    // The daily or general row of a kind, or null.
    UI_AchievementElement* Row(AchievementKind kind) {
        for (engine::Transform* parent : {list->dailyAchievementElementParent.get(),
                                          list->generalAchievementElementParent.get()})
            for (std::size_t i = 0; i < parent->childCount(); ++i) {
                engine::GameObject* go = parent->GetChild(i)->gameObject();
                auto* row = go->GetComponent<UI_AchievementElement>();
                // A row marked for destruction can still hang under its parent, so after a rebuild
                // it is passed over in favour of the new row of the same kind.
                if (row && !go->IsDestroyRequested() && row->achievementData &&
                    row->achievementData->kind == kind)
                    return row;
            }
        return nullptr;
    }
    std::vector<AchievementKind> DailyKinds() {
        std::vector<AchievementKind> kinds;
        for (UI_AchievementElement* row : list->DailyRows())
            kinds.push_back(row->achievementData->kind);
        return kinds;
    }
    int FlyingIcons() { return show->assetGainShowPool->countActive(); }
    // Compares for difference, so a hook that was lost counts as well as one left behind.
    bool HooksLeft() {
        return world.facade->loadingCoverOn.size() != coverOnHooks ||
               world.facade->loadingCoverOff.size() != coverOffHooks;
    }
    bool CoverShown() { return loading->IsCoverWanted(); }
    // Stands in for a finished video by posting its completion event, with no sender.
    void PostVideo(RewardAdsType type) {
        EventManager::Instance()->PostNotification<EVENT_TYPE::COMPLETE_REWARD_ADS>(nullptr, type);
    }
    // Throws if there is no such batch; a key the batch lacks comes back as a null Json.
    Json Sent(std::size_t batch, const std::string& key) {
        return world.batches.at(batch).value(world.UserPath(key), Json());
    }

    RecordWorld world;
    bool online = true;
    int alarms = 0;
    std::size_t coverOnHooks = 0, coverOffHooks = 0;
    // These pointers are filled in while the scene loads and are null before that.
    UI_PopUp_AchievementList* list = nullptr;
    ProbePopUp* store = nullptr;
    ProbePopUp* gainItem = nullptr;
    S_LoadingPanelController* loading = nullptr;
    S_AssetGainShowController* show = nullptr;

private:
    static ProbePopUp* Probe(engine::GameObject* popUps, const std::string& id) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(id, popUps->transform());
        auto* probe = go->AddComponent<ProbePopUp>();
        // The id must match the one under which the game opens the pop-up, so that the probe
        // receives the call.
        probe->popUpId = id;
        return probe;
    }
};

} // namespace achievementtest
