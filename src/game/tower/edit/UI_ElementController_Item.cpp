/*
 * Runs the room editor's furniture list on a private copy of the inventory's not-placed counts.
 * Enabling the list refills that copy, picks a filter to suit the room and rebuilds the entries,
 * which the recycling list then reads through the source methods. A cell gets its data when it is
 * handed out, but draws it only on becoming visible. A tap that creates a piece posts an event,
 * and the list's handler for it lowers the copy and reloads. The inventory sees the changed counts
 * only when they are written back explicitly.
 */
#include "game/tower/edit/UI_ElementController_Item.h"

#include <string>

#include "game/core/EventManager.h"
#include "game/core/Translate.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/S_ItemCreateController.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

// The thumbnail at its native size, shrunk to fit `box` when it is larger.
void ShowThumbnail(engine::Image* image, const C_ItemStaticInfo& info, float box) {
    if (!image)
        return;
    image->sprite = info.ThumbnailSprite();
    // The native size is restored before measuring, so a reused cell does not keep the shrink of
    // the item it showed earlier.
    image->SetNativeSize();
    auto* rect = image->GetComponent<engine::RectTransform>();
    if (!rect)
        return;
    const engine::Vector2 size = rect->sizeDelta();
    const float longest = std::max(size.x, size.y);
    // One factor for both sides keeps the proportions: 300 by 200 in a box of 150 becomes 150 by
    // 100, while 100 by 80 stays as it is.
    if (longest > box && longest > 0)
        rect->SetSizeDelta(size * (box / longest));
}

// Callers post this only after ItemCreate has succeeded, because the furniture list answers it by
// taking one copy off its count.
void PostCreate(engine::Object* sender, int itemId) {
    if (Bus* bus = Bus::Instance())
        bus->PostNotification<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(sender, itemId);
}

// Null without a data manager or for an unknown id, so callers must check before use.
const C_ItemStaticInfo* Info(int id) {
    M_DataManager* data = M_DataManager::Instance();
    return data ? data->itemStaticInfo.Find(id) : nullptr;
}

constexpr float kThumbnailBox = 150;

} // namespace

// ---- UI_Element_Item -------------------------------------------------------------------

void UI_Element_Item::UpdateData(bool isAddictionalData) {
    if (isAddictionalData)
        Init(addictionalData);
    else
        Init();
    if (!itemInfo || !itemThumbnail)
        return;
    engine::Image* thumb = itemThumbnail.get();
    thumb->gameObject()->SetActive(true);
    // HideInCamera leaves the thumbnail at alpha 0, so it is faded back in here. A fade still
    // running on it is ended first, or the two would drive the same alpha.
    engine::Tween::Kill(thumb);
    engine::Tween::Fade(thumb, 1, 0.5f).SetTarget(thumb);
}

void UI_Element_Item::Init(int itemCount) {
    if (!itemInfo)
        return;
    ShowThumbnail(itemThumbnail.get(), *itemInfo, kThumbnailBox);
    if (itemCountText)
        itemCountText->text = std::to_string(itemCount);
    if (itemBackImage)
        itemBackImage->color = itemInfo->brandType == BrandType::Brand0 ? builderBrandBackColor
                                                                        : engine::Color{1, 1, 1, 1};
}

void UI_Element_Item::HideInCamera() {
    // Without an item the hidden cell is inert: ClickThumbnail and UpdateData return early until
    // SetData brings the next one.
    itemInfo = nullptr;
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(itemThumbnail.get()),
                               static_cast<engine::Graphic*>(itemNameText.get())})
        if (g) {
            engine::Tween::Kill(g);
            g->SetAlpha(0);
        }
}

void UI_Element_Item::ClickThumbnail() {
    S_ItemCreateController* create = itemCreate.get();
    if (!itemInfo || !create)
        return;
    const int id = itemInfo->id;
    if (create->ItemCreate(id, nullptr))
        PostCreate(this, id);
}

// ---- UI_FilterSelection ----------------------------------------------------------------

void UI_FilterSelection::Init() {
    // Both Start and the list's OnEnable call this. Without the flag, a Start that came later
    // would run Select(0) again and undo the filter the list had picked for the room.
    if (started_)
        return;
    started_ = true;
    for (SelectionElement& e : selectionElements)
        if (e.selectionText)
            e.selectionText->text = Translate::Text(e.selectionString);
    Select(0);
}

void UI_FilterSelection::Select(int selectionIndex) {
    // An index outside the entries leaves the selection, the check marks and the panel as they
    // were.
    if (selectionIndex < 0 || selectionIndex >= static_cast<int>(selectionElements.size()))
        return;
    nowSelectionIndex = selectionIndex;
    for (int i = 0; i < static_cast<int>(selectionElements.size()); ++i)
        if (engine::GameObject* check = selectionElements[i].checkObject.get())
            check->SetActive(i == selectionIndex);
    const SelectionElement& chosen = selectionElements[selectionIndex];
    if (nowSelectionText)
        nowSelectionText->text = Translate::Text(chosen.selectionString);
    // Runs once the index, check marks and label are up to date, so the callback sees the new
    // selection. The panel closes afterwards.
    if (chosen.callback)
        chosen.callback();
    isSelectionOpen = false;
    ControlActiveSelectionPanel(false);
}

void UI_FilterSelection::ClickSelectionArrow() {
    isSelectionOpen = !isSelectionOpen;
    ControlActiveSelectionPanel(isSelectionOpen);
}

void UI_FilterSelection::ControlActiveSelectionPanel(bool isActive) {
    auto tween = [](engine::Transform* t, engine::Vector3 to, engine::Ease ease) {
        if (!t)
            return;
        // A second click within the 0.1 seconds turns the movement round from where it stands, as
        // the running tween is dropped first.
        engine::Tween::Kill(t);
        engine::Tween::Scale(t, to, 0.1f).SetEase(ease).SetTarget(t);
    };
    engine::Transform* panel = selectionListPanel.get();
    // The panel folds along y only, so its present x and z scales are read and passed back
    // unchanged.
    const engine::Vector3 panelScale = panel ? panel->localScale() : engine::Vector3::one();
    if (isActive) {
        tween(panel, {panelScale.x, 1, panelScale.z}, engine::Ease::OutBack);
        tween(closeButtonTrans.get(), engine::Vector3::one(), engine::Ease::OutBack);
        tween(openButtonTrans.get(), engine::Vector3::zero(), engine::Ease::OutBack);
        return;
    }
    tween(panel, {panelScale.x, 0, panelScale.z}, engine::Ease::InBack);
    tween(closeButtonTrans.get(), engine::Vector3::zero(), engine::Ease::InExpo);
    tween(openButtonTrans.get(), engine::Vector3::one(), engine::Ease::InExpo);
}

// ---- UI_ElementController_Item ---------------------------------------------------------

int UI_ElementController_Item::FilterIndexFor(const O_GridController& room) {
    // The order matters, as a closed block gives 1 whatever the other flags say. After that, a
    // left wall with a floor gives 0, a left wall alone 1, a floor alone 2, and neither walls nor
    // floor 0.
    if (room.isImpossibleWall)
        return 1;
    if (room.isExistLeftWall || room.isExistRightWall)
        return room.isExistBottomWall ? 0 : 1;
    return room.isExistBottomWall ? 2 : 0;
}

void UI_ElementController::AttachToList() {
    if (engine::RecyclingScrollList* list = scrollList.get()) {
        list->SetSource(this);
        engine::Ref<UI_ElementController> self = this;
        // The list reaches CellViewVisibilityChanged only through this callback. Without it cells
        // would be handed out with their data but never told to draw it.
        list->cellViewVisibilityChanged = [self](engine::GameObject* view, int index, bool shown) {
            if (UI_ElementController* c = self.get())
                c->CellViewVisibilityChanged(view, index, shown);
        };
    }
}

void UI_ElementController_Item::Start() {
    // Attached first, so that the reload inside UpdateList has a source to read from.
    AttachToList();
    UpdateList(false);
}

void UI_ElementController_Item::OnEnable() {
    // The copy starts afresh from the inventory at each enable, so pieces created or removed since
    // are forgotten unless UpdateAvailableItemCountInDataManager wrote them back before.
    availableItemCount.Clear();
    if (const C_DBUser* user = M_DataManager::CurrentUser(); user && user->inventory)
        for (const auto& [id, count] : user->inventory->availableItemCount)
            // Nothing left to place is no cell: a tap on it would place a copy not owned.
            if (static_cast<int>(count) > 0)
                availableItemCount.Add(static_cast<int>(id), static_cast<int>(count));
    // The flag keeps each handler registered once and lets OnDisable remove only what was added.
    if (Bus* bus = Bus::Instance(); bus && !listening_) {
        bus->AddListener<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(this,
                                                          &UI_ElementController_Item::OnCreate);
        bus->AddListener<EVENT_TYPE::REMOVE_ITEM_IN_ROOM>(this,
                                                          &UI_ElementController_Item::OnRemove);
        bus->AddListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_ElementController_Item::OnBuy);
        listening_ = true;
    }
    if (UI_FilterSelection* filter = setTypeSelection.get()) {
        // The filter comes after the counts are refilled, so a reload set off by an entry's
        // callback already shows the new copy. Init must precede Select, since its own Select(0)
        // would otherwise replace the room's choice.
        filter->Init();
        if (const O_GridController* room = editRoom.get())
            filter->Select(FilterIndexFor(*room));
    }
    // Covers the case where no filter or edit room is linked and nothing above has reloaded the
    // list.
    UpdateList(false);
}

void UI_ElementController_Item::OnDisable() {
    if (Bus* bus = Bus::Instance(); bus && listening_) {
        bus->RemoveListener<EVENT_TYPE::CREATE_ITEM_IN_ROOM>(this,
                                                             &UI_ElementController_Item::OnCreate);
        bus->RemoveListener<EVENT_TYPE::REMOVE_ITEM_IN_ROOM>(this,
                                                             &UI_ElementController_Item::OnRemove);
        bus->RemoveListener<EVENT_TYPE::BUY_FURNITURE>(this, &UI_ElementController_Item::OnBuy);
    }
    listening_ = false;
}

void UI_ElementController_Item::CreateItemInRoom(int itemId) {
    // An id the copy does not hold changes nothing, so the list is left alone.
    if (availableItemCount.TakeOne(itemId))
        UpdateList(false);
}

void UI_ElementController_Item::RemoveItemInRoom(int itemId) {
    // Brings back a cell that had gone: with one copy, placing it drops the entry, and removing
    // the piece makes the entry again with count 1.
    availableItemCount.Add(itemId, 1);
    UpdateList(false);
}

void UI_ElementController_Item::BuyItemInRoom(int itemId) {
    // Counted here because the copy is not read from the inventory again until the next enable.
    availableItemCount.Add(itemId, 1);
    UpdateList(false);
}

void UI_ElementController_Item::SetSearchType(SearchType_SetType type) {
    searchType_SetType = type;
    UpdateList(false);
}

void UI_ElementController_Item::UpdateList(bool isEnableUpdate) {
    itemData.clear();
    itemCountData.clear();
    for (const auto& [id, count] : availableItemCount.Entries()) {
        const C_ItemStaticInfo* info = Info(id);
        // An id without static info gets no cell, but its count stays in the copy and is still
        // written back with the rest.
        if (!info)
            continue;
        // Items on a layer other than these two appear only under All.
        const bool keep = searchType_SetType == SearchType_SetType::All ||
                          (searchType_SetType == SearchType_SetType::SetWall &&
                           info->layer == ItemLayer::AerialFurniture) ||
                          (searchType_SetType == SearchType_SetType::SetGround &&
                           info->layer == ItemLayer::GroundFurniture);
        if (!keep)
            continue;
        itemData.push_back(info);
        itemCountData[id] = count;
    }
    if (engine::RecyclingScrollList* list = scrollList.get())
        list->ReloadData(isEnableUpdate ? 0.0f : -1.0f);
}

int UI_ElementController::GetNumberOfCells(engine::RecyclingScrollList&) {
    const int n = static_cast<int>(itemData.size());
    // At least one per line, as the result is a divisor below.
    const int perLine = std::max(1, numberOfCellsPerLine);
    // Rounds up so that a partly filled last line counts: 7 entries at 3 per line give (7 + 2) / 3
    // = 3 lines, and an empty list gives 0.
    return (n + perLine - 1) / perLine;
}

float UI_ElementController::GetCellViewSize(engine::RecyclingScrollList&, int) {
    return cellViewSize;
}

engine::GameObject* UI_ElementController::GetCellView(engine::RecyclingScrollList& list,
                                                      int dataIndex) {
    engine::GameObject* view = list.GetCellView("Item", cellPrefab);
    // For an index outside the entries the view goes back without new data.
    if (!view || dataIndex < 0 || dataIndex >= static_cast<int>(itemData.size()))
        return view;
    if (auto* cell = view->GetComponent<UI_Element>()) {
        // Links come before data, and SetData draws nothing yet. The drawing waits for UpdateData,
        // when the cell becomes visible.
        PrepareCell(cell);
        const C_ItemStaticInfo* info = itemData[dataIndex];
        if (isUseItemCountVar) {
            const auto count = itemCountData.find(info->id);
            cell->SetData(info, count == itemCountData.end() ? 0 : count->second);
        } else {
            cell->SetData(info);
        }
    }
    return view;
}

void UI_ElementController::CellViewVisibilityChanged(engine::GameObject* view, int, bool visible) {
    auto* cell = view ? view->GetComponent<UI_Element>() : nullptr;
    if (!cell)
        return;
    if (visible)
        cell->UpdateData(isUseItemCountVar);
    else
        cell->HideInCamera();
}

void UI_ElementController_Item::PrepareCell(UI_Element* cell) {
    // Without this link a tap on the cell does nothing, since ClickThumbnail returns when
    // itemCreate is null.
    if (auto* item = dynamic_cast<UI_Element_Item*>(cell))
        item->itemCreate = itemCreate;
}

// ---- UI_ElementController_Wall ---------------------------------------------------------

void UI_ElementController_Wall::Start() {
    AttachToList();
    UpdateList();
}

void UI_ElementController_Wall::UpdateList() {
    itemData.clear();
    // Reads the owned counts and not the available ones, so furniture already placed in a room is
    // listed too.
    if (const C_DBUser* user = M_DataManager::CurrentUser(); user && user->inventory)
        for (const auto& [id, count] : user->inventory->haveItemCount)
            if (const C_ItemStaticInfo* info = Info(static_cast<int>(id)))
                itemData.push_back(info);
    if (engine::RecyclingScrollList* list = scrollList.get())
        list->ReloadData(0);
}

void UI_ElementController_Item::UpdateAvailableItemCountInDataManager() {
    C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->inventory)
        return;
    std::map<int, int> counts;
    // An id whose last copy was placed has no entry left, so it is absent from the map and not
    // passed as 0.
    for (const auto& [id, count] : availableItemCount.Entries())
        counts[id] = count;
    user->inventory->UpdateAvailableItemCount(counts);
}

// ---- UI_TutorialCreateItemPanel --------------------------------------------------------

void UI_TutorialCreateItemPanel::OnEnable() {
    const C_ItemStaticInfo* info = Info(VarList::tutorialBuyItemId);
    if (info)
        ShowThumbnail(itemThumbnail.get(), *info, kThumbnailBox);
    const C_DBUser* user = M_DataManager::CurrentUser();
    // The number shown is what the player owns, whereas ClickThumbnail goes by the copies left to
    // place, so the two can differ.
    const int owned =
        user && user->inventory ? user->inventory->GetHaveItemCount(VarList::tutorialBuyItemId) : 0;
    if (itemCountText)
        itemCountText->text = std::to_string(owned);
}

bool UI_TutorialCreateItemPanel::ClickThumbnail() {
    S_ItemCreateController* create = itemCreate.get();
    const UI_ElementController_Item* list = itemList.get();
    // Only while a copy is left to place: a second tap would place one the player lacks.
    if (!create || !list || list->availableItemCount.Count(VarList::tutorialBuyItemId) <= 0)
        return false;
    if (!create->ItemCreate(VarList::tutorialBuyItemId, nullptr))
        return false;
    // This event is what uses up the copy: a listening list takes one off, so with a single copy
    // left the next tap finds 0 and returns false.
    PostCreate(this, VarList::tutorialBuyItemId);
    return true;
}
