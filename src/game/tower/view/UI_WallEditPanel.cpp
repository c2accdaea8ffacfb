/*
 * Prices the layout list for one grid place and takes the player's choice through payment to a
 * finished edit. ClickEditWall stores the place and refreshes each entry, and an entry's button
 * changes the tower's preview. Done compares that preview with the recorded room, checks the asset
 * and opens a popup, whose callback leads to CompleteEditWall. Cancel drops the preview instead.
 * Prices and currency come from the player's tower record, not from the scene.
 */
#include "game/tower/view/UI_WallEditPanel.h"

#include <any>
#include <string>

#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/records/CreateRoomData.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/EditPanelKit.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/view/O_WallController.h"

namespace {

const TowerData* RecordTower() {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user ? user->towerData.get() : nullptr;
}

void Open(const std::string& id, const std::any& data) {
    if (S_PopUpController* popUps = S_PopUpController::Instance())
        popUps->OpenPopUp(id, data);
}

} // namespace

// ---- UI_ChangeWallTypeElement ----------------------------------------------------------

int UI_ChangeWallTypeElement::PriceFor(WallType elementType, WallType targetWallType,
                                       engine::Vector2 grid) {
    // The place decides the price, not the layout: all layouts other than the current one cost the
    // same there. Without a record the price is 0.
    const TowerData* tower = RecordTower();
    return elementType == targetWallType || !tower ? 0 : tower->GetCreateRoomPrice(grid);
}

// `targetWallType` is the layout the room has now, or None where there is no room. An existing
// room makes the change a rebuild, shown in gems; otherwise the coin sprite is used.
void UI_ChangeWallTypeElement::Init(WallType targetWallType, engine::Vector2 grid) {
    const bool same = wallType == targetWallType;
    const TowerData* tower = RecordTower();
    const bool rebuild = tower && tower->IsExistRoom(grid);
    if (priceText) {
        priceText->text = std::to_string(PriceFor(wallType, targetWallType, grid));
        priceText->gameObject()->SetActive(!same);
    }
    if (assetImage)
        if (const S_ResourceTable* table = S_ResourceTable::Instance())
            assetImage->sprite = rebuild ? table->gemSprite : table->coinSprite;
}

void UI_ChangeWallTypeElement::CreateWall() {
    if (tower)
        tower->ChangeWall(wallType);
}

// ---- UI_WallEditPanel -----------------------------------------------------------------

void UI_WallEditPanel::SlideAll(bool isShown) {
    for (UI_MoveUI* slider :
         {wallListPanel.get(), editWallCompleteIcon.get(), cancelEditWallIcon.get()})
        if (slider)
            slider->Move(isShown);
}

void UI_WallEditPanel::ClickEditWall(engine::Vector2 place) {
    if (scrollRect)
        scrollRect->SetHorizontalNormalizedPosition(0);
    grid = place;
    const TowerData* record = RecordTower();
    const auto room = record ? record->GetRoomData(grid) : nullptr;
    // None matches no layout the list offers, so on a new place every entry shows its price.
    const WallType current = room ? room->wallType : WallType::None;
    for (auto& element : changeWallTypeElements)
        if (element)
            element->Init(current, grid);
    SlideAll(true);
}

void UI_WallEditPanel::ClickEditWallComplete() {
    const TowerData* record = RecordTower();
    if (!record || !wallController)
        return;
    const auto room = record->GetRoomData(grid);
    // Finishing with the layout the room already has costs 0, yet still goes through the asset
    // check and the popup.
    const bool same = room && room->wallType == wallController->NowWallType();
    const int price = same ? 0 : record->GetCreateRoomPrice(grid);
    const AssetType currency = record->GetCreateRoomUsingAsset(grid);
    // The popup can outlive this panel, so its callback holds a Ref and tests it. The place is
    // copied too, because `grid` changes with the next ClickEditWall.
    engine::Ref<UI_WallEditPanel> self = this;
    const engine::Vector2 place = grid;
    C_AssetData::CheckAsset(
        currency, price,
        [self, place, currency, price] {
            Open("CreateRoom", std::any(CreateRoomData(place, currency, price, [self] {
                     if (UI_WallEditPanel* panel = self.get())
                         panel->CompleteEditWall();
                 })));
        },
        [currency] { Open("Assetless", std::any(currency)); });
}

// Reached through the callback handed to the CreateRoom popup. The input state is set back to
// EDIT_TOWER before onEditWallComplete fires.
void UI_WallEditPanel::CompleteEditWall() {
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_TOWER);
    SlideAll(false);
    if (onEditWallComplete)
        onEditWallComplete();
}

// Unlike completion, this discards the preview through the tower and does not fire
// onEditWallComplete.
void UI_WallEditPanel::ClickCancelEditWall() {
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_TOWER);
    if (tower)
        tower->CancelEditWall();
    SlideAll(false);
}

void UI_WallEditPanel::ClickTowerClear() {
    // A missing record is treated like a tower without rooms: the player gets the notice, not the
    // demolition popup.
    const TowerData* record = RecordTower();
    if (record && record->GetTotalRoomCount() > 0)
        Open("TowerClear", std::any());
    else
        Open("SimpleNotice", std::any(Translate::Text("건물없을때건물철거텍스트")));
}

void UI_WallEditPanel::ControlActiveButton(bool isActive, engine::Transform* buttonTrans) {
    edit_panel_kit::ControlActiveButton(isActive, buttonTrans);
}
