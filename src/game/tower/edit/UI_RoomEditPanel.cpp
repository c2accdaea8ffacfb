/*
 * Handles the room editor's screen side: clicks are passed on to the item, grid, input and save
 * controllers, and a ring of buttons tracks the selected piece. Showing or hiding the ring,
 * whether asked for by a bus event or a direct call, goes through ControlActiveSelectedUi, which
 * records the flag, updates the done button and switches the ring's object on or off. That switch
 * in turn starts or resets the ring's entrance animation. The done button depends on the same flag
 * and on the count of running removals, so it is rechecked every frame.
 */
#include "game/tower/edit/UI_RoomEditPanel.h"

#include "game/tower/view/EditPanelKit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/edit/S_EditRoomController.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

void Play(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx);
}

// Without a loading controller the answer is true, so a scene that has none can still save.
bool Online() {
    S_LoadingPanelController* loading = S_LoadingPanelController::Instance();
    return !loading || loading->CheckInternet();
}

} // namespace

// ---- UI_SelectedUi ---------------------------------------------------------------------

void UI_SelectedUi::Awake() {
    trans = transform();
    if (selectedBar)
        selectedBar->SetFillAmount(0);
    // Buttons start at zero scale because Entrance grows them to 1; OnDisable brings them back to
    // zero for the next showing.
    for (const auto& button : selectedButtons)
        if (button)
            button->SetLocalScale(engine::Vector3::zero());
}

// The piece to follow is read once per activation, so the selection has to be set before the
// ring's object is switched on.
void UI_SelectedUi::OnEnable() {
    followItem = nullptr;
    if (O_Item* item = itemMove ? itemMove->nowSelectItem.get() : nullptr) {
        followItem = item->transform();
        // Index 1 is the turn button, which relies on the order in which the layout code fills
        // selectedButtons.
        if (selectedButtons.size() > 1 && selectedButtons[1])
            selectedButtons[1]->gameObject()->SetActive(item->layer == ItemLayer::GroundFurniture);
    }
    // Placing the ring before the animation starts keeps it from appearing for a frame where it
    // last stood.
    SetPos();
    StartCoroutine(Entrance());
}

// The bar fills over 0.6 s while the buttons pop up one after another. With three buttons they
// start at about 0.1, 0.2 and 0.3 s, and the last is full size at about 0.5 s, just before the bar
// is full.
engine::Routine UI_SelectedUi::Entrance() {
    if (engine::Image* bar = selectedBar.get()) {
        engine::Tween::Kill(bar);
        engine::Tween::To([bar] { return bar->fillAmount(); },
                          [bar](float v) { bar->SetFillAmount(v); }, 1.0f, 0.6f)
            .SetTarget(bar);
    }
    co_await engine::WaitForSeconds{0.1f};
    for (const auto& button : selectedButtons) {
        if (engine::Transform* t = button.get()) {
            engine::Tween::Kill(t);
            engine::Tween::Scale(t, 1.0f, 0.2f).SetEase(engine::Ease::OutBack).SetTarget(t);
        }
        co_await engine::WaitForSeconds{0.1f};
    }
}

void UI_SelectedUi::OnDisable() {
    // The coroutine is stopped first, so it cannot start another button tween after the loop below
    // has reset the buttons.
    StopAllCoroutines();
    for (const auto& button : selectedButtons)
        if (engine::Transform* t = button.get()) {
            engine::Tween::Kill(t);
            t->SetLocalScale(engine::Vector3::zero());
        }
    if (engine::Image* bar = selectedBar.get()) {
        engine::Tween::Kill(bar);
        bar->SetFillAmount(0);
    }
}

void UI_SelectedUi::SetPos() {
    engine::Transform* follow = followItem.get();
    engine::Camera* cam = engine::Camera::main();
    // A piece gone (removed or replaced) leaves the buttons where they were.
    if (!follow || !cam || !itemMove || !itemMove->nowSelectItem)
        return;
    engine::Vector3 viewport = cam->WorldToViewportPoint(follow->position());
    // Viewport coordinates run from 0 to 1, so the ring sits 7% of the screen right of and above
    // the piece before clamping. The default safe area allows x from 0.12 to 0.88 and y from 0.3
    // to 0.7: a piece at (0.85, 0.5) gives (0.92, 0.57), which is clamped to (0.88, 0.57).
    viewport = {viewport.x + 0.07f, viewport.y + 0.07f, 5};
    viewport.x = std::clamp(viewport.x, safeArea.x, safeArea.x + safeArea.width);
    viewport.y = std::clamp(viewport.y, safeArea.y, safeArea.y + safeArea.height);
    const engine::Vector3 screen = cam->ViewportToScreenPoint(viewport);
    transform()->SetPosition({screen.x, screen.y, 0});
}

void UI_SelectedUi::ControlActiveItemSetButton(bool isActive) {
    if (itemSetButton)
        itemSetButton->SetInteractable(isActive);
}

// ---- UI_RoomEditPanel ------------------------------------------------------------------

void UI_RoomEditPanel::OnEnable() {
    // The flag prevents double registration. If there is no bus yet it stays false, and the next
    // enable tries again.
    if (Bus* bus = Bus::Instance(); bus && !listening_) {
        bus->AddListener<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(this,
                                                                 &UI_RoomEditPanel::OnSelectedUi);
        bus->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &UI_RoomEditPanel::OnInputState);
        listening_ = true;
    }
}

void UI_RoomEditPanel::OnDisable() {
    if (Bus* bus = Bus::Instance(); bus && listening_) {
        bus->RemoveListener<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(
            this, &UI_RoomEditPanel::OnSelectedUi);
        bus->RemoveListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &UI_RoomEditPanel::OnInputState);
    }
    // Cleared even when the bus is already gone, so a later OnEnable registers afresh.
    listening_ = false;
}

// Covers a panel destroyed while a save is still running: the save callback then returns early and
// never reaches its own Unhook.
void UI_RoomEditPanel::OnDestroy() {
    coverHooks_.Unhook();
}

// A missing create controller counts as no removal running.
bool UI_RoomEditPanel::CanComplete() const {
    const S_ItemCreateController* create = itemCreate.get();
    return !selectedUiShown_ && (!create || create->RemovingCount() == 0);
}

// Polled because the panel gets no signal here when the removal count changes. Comparing first
// means the button is touched only when its state differs.
void UI_RoomEditPanel::Update() {
    if (engine::Button* done = editRoomCompleteButton.get())
        if (done->interactable() != CanComplete())
            done->SetInteractable(CanComplete());
}

void UI_RoomEditPanel::Flash() {
    if (roomEditFlash)
        roomEditFlash();
}

void UI_RoomEditPanel::SlideAll(bool isShown) {
    for (UI_MoveUI* slider :
         {editCanelRoomIcon.get(), editRoomCompleteIcon.get(), itemListPanel.get()})
        if (slider)
            slider->Move(isShown);
}

void UI_RoomEditPanel::ClickEditRoom() {
    Flash();
    SlideAll(true);
    if (engine::ScrollRect* scroll = furnitureScroll.get())
        scroll->SetHorizontalNormalizedPosition(0);
}

void UI_RoomEditPanel::ClickEditRoomComplete() {
    // Checked again at the click because a removal may have started since the last Update set the
    // button.
    if (!CanComplete() || !Online())
        return;
    Flash();
    coverHooks_.Hook();
    S_EditRoomController* controller = editRoomController.get();
    if (!controller)
        return;
    // The callback may run after the panel is destroyed, so it holds a Ref and checks it instead
    // of capturing a raw this.
    engine::Ref<UI_RoomEditPanel> self = this;
    controller->UpdateTowerRoom([self] {
        UI_RoomEditPanel* p = self.get();
        if (!p)
            return;
        if (S_InputStateController* input = p->inputState.get())
            input->ChangeInputState(InputState::EDIT_TOWER);
        p->SlideAll(false);
        // Listeners run after the input state is back on tower edit and the sliders have been told
        // to hide.
        p->onCompleteEditRoom.Fire();
        p->coverHooks_.Unhook();
    });
}

void UI_RoomEditPanel::ClickCancelEditRoom() {
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    // Nothing is undone by the click itself; the whole way back is in the pop-up's callback, which
    // may outlive the panel and so also goes through a Ref.
    engine::Ref<UI_RoomEditPanel> self = this;
    popUps->OpenPopUp(
        "ButtonNotice",
        ButtonNoticeData(Translate::Text("방편집취소텍스트"), Translate::Text("확인"), [self] {
            UI_RoomEditPanel* p = self.get();
            if (!p)
                return;
            if (p->onCancelEditRoom)
                p->onCancelEditRoom();
            p->Flash();
            // The ring and the selection are released before ClearEditRoom, so neither still holds
            // a piece while the room is cleared.
            p->ControlActiveSelectedUi(false);
            if (S_ItemMoveController* move = p->itemMove.get())
                move->SetNowSelectItem();
            if (S_EditRoomController* c = p->editRoomController.get())
                c->ClearEditRoom();
            if (S_InputStateController* input = p->inputState.get())
                input->ChangeInputState(InputState::EDIT_TOWER);
            p->SlideAll(false);
        }));
}

void UI_RoomEditPanel::ClickClearRoom() {
    Play(SFX::ItemSet);
    ControlActiveSelectedUi(false);
    if (S_ItemCreateController* create = itemCreate.get())
        create->ClearRoom();
}

void UI_RoomEditPanel::ClickItemRemoveButton() {
    Play(SFX::ItemSet);
    // Hiding the ring can enable done at once. If the removal then raises RemovingCount, the next
    // Update disables it again, and ClickEditRoomComplete checks for itself in between.
    ControlActiveSelectedUi(false);
    if (S_ItemCreateController* create = itemCreate.get())
        create->ItemRemove(nullptr);
}

// Unlike remove and set, this leaves the ring up, so the piece can be turned several times in a
// row.
void UI_RoomEditPanel::ClickItemRotateButton() {
    Play(SFX::ItemRotate);
    if (S_ItemMoveController* move = itemMove.get())
        move->RotateItem();
}

void UI_RoomEditPanel::ClickItemSetButton() {
    Play(SFX::ItemSet);
    ControlActiveSelectedUi(false);
    O_GridController* grid = inputState ? inputState->nowSelectGridController.get() : nullptr;
    if (S_ProjectorController* p = grid ? grid->links.projector.get() : nullptr)
        p->SetCommandBufferDirty(grid);
    // Set also lets go of the piece: the player sees it placed, and done is usable again.
    if (S_ItemMoveController* move = itemMove.get())
        move->SetNowSelectItem();
    // Fired last, so listeners find the ring hidden and the selection already released.
    onItemSet.Fire();
}

void UI_RoomEditPanel::ControlActiveItemSetButton(bool isActive) {
    if (UI_SelectedUi* ui = selectedUi.get())
        ui->ControlActiveItemSetButton(isActive);
}

// True is only a request: with a removal still running the button stays disabled until CanComplete
// agrees.
void UI_RoomEditPanel::ControlActiveEditRoomCompleteButton(bool isActive) {
    if (editRoomCompleteButton)
        editRoomCompleteButton->SetInteractable(isActive && CanComplete());
}

void UI_RoomEditPanel::ControlActiveSelectedUi(bool isActive) {
    // The flag must change before the next call, since CanComplete reads it. With the old value,
    // releasing a piece would leave done disabled until the following Update.
    selectedUiShown_ = isActive;
    ControlActiveEditRoomCompleteButton(!isActive);
    if (UI_SelectedUi* ui = selectedUi.get())
        ui->gameObject()->SetActive(isActive);
}

// Only hides. Entering SELECTED_FURNITURE does not show the ring; that comes from
// CONTROL_ACTIVE_SELECTED_UI.
void UI_RoomEditPanel::ChangeInputState(InputState state) {
    if (state != InputState::SELECTED_FURNITURE)
        ControlActiveSelectedUi(false);
}

void UI_RoomEditPanel::ControlActiveButton(bool isActive, engine::Transform* buttonTrans) {
    edit_panel_kit::ControlActiveButton(isActive, buttonTrans);
}
