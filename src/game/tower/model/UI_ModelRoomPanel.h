#pragma once
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/tower/model/CreateModelRoomData.h"
#include "game/tower/records/C_ModelRoomData.h"

class O_ModelRoomController;
class O_Tower;
class S_InputStateController;
class UI_ModelRoomPanel;
class UI_MoveUI;

// One entry of the model-room strip: its thumbnail and its coin and gem totals at the place
// being edited. A tap shows it in the tower's preview.
class UI_ModelRoomElement : public engine::Component {
public:
    const C_ModelRoomData* modelRoomData = nullptr;
    engine::Ref<engine::Image> thumbnail;
    engine::Ref<engine::Text> coinPriceText, gemPriceText;
    engine::Vector2 grid;
    int wallPrice = 0, furnitureUseCoinPrice = 0, furnitureUseGemPrice = 0;
    engine::Ref<UI_ModelRoomPanel> panel; // set by the panel

    void Init(const C_ModelRoomData& modelRoomData);
    void SetGrid(engine::Vector2 grid);
    void CreateModelRoom();
};

// The model-room edit: the strip of model rooms priced for the place, done and cancel. Done
// prices the preview and opens "CreateModelRoom" when the player can pay (coins tested first,
// then gems; short opens "Assetless").
class UI_ModelRoomPanel : public engine::Component {
public:
    std::vector<engine::Ref<UI_ModelRoomElement>> modelRoomElementList;
    engine::Ref<engine::Transform> modelRoomParent;
    engine::PrefabFactory modelRoomElementPrefab;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<UI_MoveUI> modelRoomListPanel, modelRoomCompleteIcon, cancelModelRoomIcon;
    engine::Ref<O_ModelRoomController> modelRoomController;
    engine::Vector2 grid;
    std::function<void()> onEditModelRoomComplete; // after a saved purchase
    std::function<void()> onCancelModelRoom;       // the main panel's way back
    // Links set by the scene builder.
    engine::Ref<O_Tower> tower;
    engine::Ref<S_InputStateController> inputState;

    void ClickModelRoom(engine::Vector2 grid);
    void ClickCancelModelRoom();
    void ClickModelRoomComplete();
    void ControlActiveButton(bool isActive, engine::Transform* buttonTrans);
    // The price of a model room at the panel's place, from the player's record now.
    static CreateModelRoomData Price(const RoomData& room, engine::Vector2 grid);

    static UI_ModelRoomPanel* Create(engine::Transform* parent);

protected:
    void Start() override;

private:
    void SlideAll(bool isShown);
};
