/*
 * Runs the model-room edit from strip to purchase. Start makes the entries, ClickModelRoom stores
 * the place and prices each entry for it, and a tap on an entry puts that model into the tower's
 * preview. Done does not look at the entries: it prices the room the preview holds, at the stored
 * place, and passes the result to the confirming pop-up. The price carries a callback, and that is
 * how the panel learns that the purchase went through.
 */
#include "game/tower/model/UI_ModelRoomPanel.h"

#include <any>
#include <string>

#include "game/core/S_PopUpController.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/model/O_ModelRoomController.h"
#include "game/tower/model/UI_PopUp_CreateModelRoom.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/EditPanelKit.h"
#include "game/tower/view/O_Tower.h"

// ---- UI_ModelRoomElement ---------------------------------------------------------------

void UI_ModelRoomElement::Init(const C_ModelRoomData& data) {
    // Only the address is kept, so the record must outlive the entry. SetGrid and CreateModelRoom
    // do nothing useful until it is set.
    modelRoomData = &data;
    if (thumbnail) {
        thumbnail->sprite =
            data.thumbnail ? data.thumbnail->name : C_ModelRoomData::ThumbnailName(data.id);
        // The size is taken after the sprite is assigned, so it follows the new picture.
        thumbnail->SetNativeSize();
    }
}

void UI_ModelRoomElement::SetGrid(engine::Vector2 place) {
    grid = place;
    if (!modelRoomData)
        return;
    // The model is turned into a room at this place first, because Price works on rooms. Done goes
    // through the same Price.
    const CreateModelRoomData price =
        UI_ModelRoomPanel::Price(*modelRoomData->ToRoomData(grid), grid);
    wallPrice = price.wallPrice;
    furnitureUseCoinPrice = price.furnitureCoinPrice;
    furnitureUseGemPrice = price.furnitureGemPrice;
    if (coinPriceText)
        coinPriceText->text = std::to_string(price.CoinTotal());
    if (gemPriceText)
        gemPriceText->text = std::to_string(price.GemTotal());
}

void UI_ModelRoomElement::CreateModelRoom() {
    const UI_ModelRoomPanel* p = panel.get();
    O_Tower* t = p ? p->tower.get() : nullptr;
    if (!t || !modelRoomData)
        return;
    // The panel's place is used; ClickModelRoom gave this entry the same one through SetGrid.
    t->ChangeModelRoom(modelRoomData->ToRoomData(p->grid));
}

// ---- UI_ModelRoomPanel -----------------------------------------------------------------

CreateModelRoomData UI_ModelRoomPanel::Price(const RoomData& room, engine::Vector2 grid) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    // Without a player, a tower record or the data manager the caller still gets a value, a
    // default-constructed price.
    if (!user || !user->towerData || !data)
        return {};
    return CreateModelRoomData::Price(room, grid, *user->towerData, user->inventory.get(),
                                      data->itemStaticInfo);
}

void UI_ModelRoomPanel::Start() {
    M_DataManager* data = M_DataManager::Instance();
    if (!data || !modelRoomElementPrefab)
        return;
    engine::Transform* parent = modelRoomParent ? modelRoomParent.get() : transform();
    for (const auto& [id, model] : data->modelRoomList) {
        engine::GameObject* go = engine::Instantiate(modelRoomElementPrefab, parent);
        auto* element = go->GetComponent<UI_ModelRoomElement>();
        if (!element)
            continue;
        // The link back must be there before a tap, since CreateModelRoom reaches the tower and
        // the place through it.
        element->panel = this;
        element->Init(model);
        modelRoomElementList.emplace_back(element);
    }
}

void UI_ModelRoomPanel::SlideAll(bool isShown) {
    for (UI_MoveUI* slider :
         {modelRoomListPanel.get(), modelRoomCompleteIcon.get(), cancelModelRoomIcon.get()})
        if (slider)
            slider->Move(isShown);
}

void UI_ModelRoomPanel::ClickModelRoom(engine::Vector2 place) {
    if (scrollRect)
        scrollRect->SetHorizontalNormalizedPosition(0);
    grid = place;
    for (const auto& element : modelRoomElementList)
        if (element)
            element->SetGrid(grid);
    SlideAll(true);
}

void UI_ModelRoomPanel::ClickCancelModelRoom() {
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_TOWER);
    if (tower)
        tower->CancelEditModelRoom();
    SlideAll(false);
    if (onCancelModelRoom)
        onCancelModelRoom();
}

void UI_ModelRoomPanel::ClickModelRoomComplete() {
    const O_ModelRoomController* preview = modelRoomController.get();
    // With nothing previewed there is nothing to buy, so done is ignored.
    if (!preview || !preview->roomData)
        return;
    CreateModelRoomData price = Price(*preview->roomData, grid);
    S_PopUpController* popUps = S_PopUpController::Instance();
    if (!popUps)
        return;
    bool affordable = true;
    // Coins first: when they are short the gems are not tested.
    for (AssetType type : {AssetType::Coin, AssetType::Gem}) {
        const int total = type == AssetType::Coin ? price.CoinTotal() : price.GemTotal();
        // The lambda writes to a local by reference and the flag is read right after the call, so
        // this relies on CheckAsset running it before returning.
        C_AssetData::CheckAsset(type, total, nullptr, [&affordable, popUps, type] {
            affordable = false;
            popUps->OpenPopUp("Assetless", std::any(type));
        });
        if (!affordable)
            return;
    }
    // The callback is kept in the pop-up until the save ends, so it holds a Ref and checks it
    // instead of using a bare this.
    engine::Ref<UI_ModelRoomPanel> self = this;
    price.callback = [self] {
        UI_ModelRoomPanel* p = self.get();
        if (!p)
            return;
        if (p->inputState)
            p->inputState->ChangeInputState(InputState::EDIT_TOWER);
        p->SlideAll(false);
        if (p->onEditModelRoomComplete)
            p->onEditModelRoomComplete();
    };
    // std::any takes a copy of the price, so the callback has to be set before this point.
    popUps->OpenPopUp(UI_PopUp_CreateModelRoom::kPopUpId, std::any(price));
}

void UI_ModelRoomPanel::ControlActiveButton(bool isActive, engine::Transform* buttonTrans) {
    edit_panel_kit::ControlActiveButton(isActive, buttonTrans);
}
