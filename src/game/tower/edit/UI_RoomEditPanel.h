#pragma once
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/EVENT_TYPE.h"
#include "game/tower/TowerTypes.h"

class S_EditRoomController;
class S_InputStateController;
class S_ItemCreateController;
class S_ItemMoveController;
class S_ProjectorController;
class UI_ElementController_Item;
class UI_MoveUI;

// The floating buttons beside the selected piece (remove, turn, set) with their radial bar.
// They follow the piece on screen every frame; turn shows only for floor furniture.
class UI_SelectedUi : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> selectedButtons; // remove, turn, set
    engine::Ref<engine::Image> selectedBar;
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::Transform> followItem;
    engine::Ref<engine::Button> itemSetButton;
    engine::Ref<S_ItemMoveController> itemMove; // set by the scene builder
    // The screen share the buttons stay in, clear of the asset bar and the furniture list.
    engine::Rect safeArea{0.12f, 0.3f, 0.76f, 0.4f};

    void ControlActiveItemSetButton(bool isActive);
    void SetPos();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { SetPos(); }

private:
    engine::Routine Entrance();
};

// The room editor's panel: done and cancel, the furniture list and the buttons of the
// selected piece. Done saves the room (unusable while a piece is selected or a removal effect
// runs, so the saved room and the list's counts agree); cancel asks first and writes nothing.
class UI_RoomEditPanel : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> furnitureScroll;
    engine::Signal<> onCompleteEditRoom; // after a saved edit
    engine::Signal<> onItemSet;          // the set button let go of the piece
    engine::Ref<UI_SelectedUi> selectedUi;
    engine::Ref<UI_MoveUI> itemListPanel, editCanelRoomIcon, editRoomCompleteIcon;
    engine::Ref<engine::Button> editRoomCompleteButton;
    engine::Ref<engine::Transform> editCanelRoomButton;
    // Links set by the scene builder.
    engine::Ref<S_InputStateController> inputState;
    engine::Ref<S_EditRoomController> editRoomController;
    engine::Ref<S_ItemCreateController> itemCreate;
    engine::Ref<S_ItemMoveController> itemMove;
    engine::Ref<UI_ElementController_Item> itemList;
    std::function<void()> roomEditFlash;    // the lobby's room-edit flash
    std::function<void()> onCancelEditRoom; // the main panel's way back to the tower edit

    void ClickEditRoom();
    void ClickEditRoomComplete();
    void ClickCancelEditRoom();
    void ClickClearRoom();
    void ClickItemRemoveButton();
    void ClickItemRotateButton();
    void ClickItemSetButton();
    void ControlActiveItemSetButton(bool isActive);
    void ControlActiveEditRoomCompleteButton(bool isActive);
    void ControlActiveSelectedUi(bool isActive);
    void ChangeInputState(InputState inputState);
    void ControlActiveButton(bool isActive, engine::Transform* buttonTrans);
    // Whether done can be pressed now.
    bool CanComplete() const;

    // Builds the panel (its sliders hidden) over `parent`, a stretched lobby layer.
    static UI_RoomEditPanel* Create(engine::Transform* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SlideAll(bool isShown);
    void Flash();
    void OnSelectedUi(EVENT_TYPE, engine::Object*, const bool& isActive) {
        ControlActiveSelectedUi(isActive);
    }
    void OnInputState(EVENT_TYPE, engine::Object*, const InputState& state) {
        ChangeInputState(state);
    }

    bool selectedUiShown_ = false;
    bool listening_ = false;
    LoadingCoverHooks coverHooks_;
};
