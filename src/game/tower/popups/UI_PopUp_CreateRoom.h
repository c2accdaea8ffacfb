#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/AssetType.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_PopUp.h"

class O_Tower;

// "CreateRoom": confirms building the previewed room (coins) or rebuilding a standing one with
// the previewed layout (gems). Three panels: a first build on a place (it refills the hearts),
// a new room on a place built on before, and a rebuild. The confirm tests the network once,
// stages the place, the refill, the UseCoin step and the payment, and the tower's room write
// sends them as one batch. Memory changes only on success, except the refilled hearts, which
// show at once and are put back when the batch fails; a failed batch also takes the cover
// hooks off and leaves the pop-up open for another try.
class UI_PopUp_CreateRoom : public UI_PopUp {
public:
    engine::Vector2 grid;
    AssetType useAssetType = AssetType::Coin;
    int useAssetAmount = 0;
    std::function<void()> callback;
    engine::Ref<engine::Transform> heartCreatePos;
    engine::Ref<engine::Transform> changePopUp;
    engine::Ref<engine::Transform> noHeartPopUp;
    engine::Ref<engine::Text> wallCreateContentText;
    engine::Ref<engine::Text> wallChangeContentText;
    engine::Ref<engine::Text> wallCreateNotFirstContentText;
    // Links set by the scene builder.
    engine::Ref<O_Tower> tower;
    SceneLink<IAssetGainShow> assetGainShow;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;
    void ClickButton();
    bool isSaving() const { return saving_; }

    static UI_PopUp_CreateRoom* Create(engine::Transform* parent);

protected:
    void Awake() override;

private:
    bool IsListedPlace() const;
    void Failed();

    LoadingCoverHooks coverHooks_;
    bool saving_ = false;
    bool refilled_ = false;
    int heartsBeforeRefill_ = 0;
};

// "TowerClear": confirms demolishing the whole tower for half the coin price of its rooms.
class UI_PopUp_TowerClear : public UI_PopUp {
public:
    engine::Ref<engine::Transform> topDeco;
    engine::Ref<engine::Text> coinAmountText;
    engine::Ref<O_Tower> tower; // set by the scene builder

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickTowerClear();
    // ⌊the tower's coin price / 2⌋.
    static int Refund();

    static UI_PopUp_TowerClear* Create(engine::Transform* parent);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine PopDeco();
    LoadingCoverHooks coverHooks_;
    bool saving_ = false;
};
