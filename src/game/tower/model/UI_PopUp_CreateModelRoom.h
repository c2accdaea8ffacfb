#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_PopUp.h"
#include "game/tower/model/CreateModelRoomData.h"

class O_Tower;

// "CreateModelRoom": confirms buying the previewed model room: the build price of the place
// and the missing furniture. The confirm tests the network once, then stages the place, the
// heart refill of a first coin build, the CollectFurniture and UseCoin steps, the furniture and
// the payment, and the tower's room write sends them as one batch. A failed batch puts the
// refilled hearts back, takes the cover hooks off and leaves the pop-up open.
class UI_PopUp_CreateModelRoom : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "CreateModelRoom";

    engine::Ref<engine::Transform> heartCreatePos;
    engine::Ref<engine::Image> wallUseAssetImage;
    engine::Ref<engine::Text> wallPriceText, furnitureCoinPriceText, furnitureGemPriceText;
    engine::Ref<engine::GameObject> furnitureGemPriceObject;
    CreateModelRoomData data; // copied when it opens
    // Links set by the scene builder.
    engine::Ref<O_Tower> tower;
    SceneLink<IAssetGainShow> assetGainShow;
    std::function<void()> onTutorialBuild; // a purchase made in the building tutorial

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClickButton();
    bool isSaving() const { return saving_; }

    static UI_PopUp_CreateModelRoom* Create(engine::Transform* parent);

protected:
    void Awake() override;

private:
    void Completed();
    void Failed();

    LoadingCoverHooks coverHooks_;
    bool saving_ = false;
    bool refilled_ = false;
    int heartsBeforeRefill_ = 0;
};
