#pragma once
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/data/WallType.h"

class O_Tower;
class O_WallController;
class S_InputStateController;
class UI_MoveUI;

// One entry of the layout list: its layout's picture and price (coins for a new room, gems
// for a rebuild; no price on the layout the room already has). Its button shows the layout
// on the tower's preview.
class UI_ChangeWallTypeElement : public engine::Component {
public:
    WallType wallType = WallType::None;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> assetImage;
    engine::Ref<O_Tower> tower;

    void Init(WallType targetWallType, engine::Vector2 grid);
    void CreateWall();
    // The price Init shows: 0 for the current layout, else the rebuild or new-room price.
    static int PriceFor(WallType elementType, WallType targetWallType, engine::Vector2 grid);
};

// The structure edit panel: the list of layouts, the done and cancel buttons. Done opens
// "CreateRoom" for the previewed layout when the player can pay, else "Assetless"; a build
// saved there slides the panel out and fires onEditWallComplete.
class UI_WallEditPanel : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<UI_MoveUI> wallListPanel, editWallCompleteIcon, cancelEditWallIcon;
    engine::Ref<O_WallController> wallController;
    std::vector<engine::Ref<UI_ChangeWallTypeElement>> changeWallTypeElements;
    engine::Vector2 grid;
    std::function<void()> onEditWallComplete;
    // Links set by the scene builder.
    engine::Ref<S_InputStateController> inputState;
    engine::Ref<O_Tower> tower;

    void ClickEditWall(engine::Vector2 grid);
    void ClickEditWallComplete();
    void ClickCancelEditWall();
    void ClickTowerClear();
    void ControlActiveButton(bool isActive, engine::Transform* buttonTrans);

    // Builds the panel (its sliders hidden) over `parent`, a stretched lobby layer.
    static UI_WallEditPanel* Create(engine::Transform* parent);

private:
    void SlideAll(bool isShown);
    void CompleteEditWall();
};
