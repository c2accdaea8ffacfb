#pragma once
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/tower/edit/ItemCountCopy.h"

class O_GridController;
class S_ItemCreateController;
class UI_FilterSelection;

// Base of the list cells: what the list calls on a cell it hands out (SetData), when the cell
// comes into sight (UpdateData) and when it leaves (HideInCamera).
class UI_Element : public engine::Component {
public:
    virtual void UpdateData(bool isAddictionalData) {}
    virtual void SetData(const C_ItemStaticInfo* data) {}
    virtual void SetData(const C_ItemStaticInfo* data, int additionalData) {}
    virtual void HideInCamera() {}
};

// One cell of the furniture list: the item's thumbnail and the copies left to place. A tap
// creates a piece of it in the edit room.
class UI_Element_Item : public UI_Element {
public:
    const C_ItemStaticInfo* itemInfo = nullptr;
    int addictionalData = 0;
    engine::Ref<engine::Image> itemThumbnail, itemBackImage;
    engine::Color builderBrandBackColor{1, 0.93f, 0.72f, 1};
    engine::Ref<engine::Text> itemNameText, itemCountText;
    engine::Ref<S_ItemCreateController> itemCreate; // set by the list

    void UpdateData(bool isAddictionalData) override;
    void SetData(const C_ItemStaticInfo* data) override { itemInfo = data; }
    void SetData(const C_ItemStaticInfo* data, int itemCount) override {
        itemInfo = data;
        addictionalData = itemCount;
    }
    void HideInCamera() override;
    void Init() {}
    void Init(int itemCount);
    void ClickThumbnail();
};

// The drop-down filter of the furniture list: entry 0 all furniture, 1 wall-hung, 2 floor.
class UI_FilterSelection : public engine::Component {
public:
    struct SelectionElement {
        engine::Ref<engine::Text> selectionText;
        std::string selectionString; // translation key
        engine::Ref<engine::GameObject> checkObject;
        std::function<void()> callback;
    };
    std::vector<SelectionElement> selectionElements;
    engine::Ref<engine::Text> nowSelectionText;
    int nowSelectionIndex = 0;
    engine::Ref<engine::Transform> openButtonTrans, closeButtonTrans, selectionListPanel;
    bool isSelectionOpen = false;

    // The entries' texts and Select(0), once; the list runs it before it picks its filter.
    void Init();
    void Select(int selectionIndex);
    void ClickSelectionArrow();
    void ControlActiveSelectionPanel(bool isActive);

protected:
    void Start() override { Init(); }

private:
    bool started_ = false;
};

// What the furniture lists share: the entries shown with their counts and the recycling list's
// data source over them.
class UI_ElementController : public engine::Component, public engine::IRecyclingListSource {
public:
    bool isUseItemCountVar = true;
    std::map<int, int> itemCountData;
    std::vector<const C_ItemStaticInfo*> itemData;
    engine::Ref<engine::RecyclingScrollList> scrollList;
    engine::PrefabFactory cellPrefab;
    int numberOfCellsPerLine = 1;
    float cellViewSize = 200;

    int GetNumberOfCells(engine::RecyclingScrollList& list) override;
    float GetCellViewSize(engine::RecyclingScrollList& list, int dataIndex) override;
    engine::GameObject* GetCellView(engine::RecyclingScrollList& list, int dataIndex) override;
    void CellViewVisibilityChanged(engine::GameObject* view, int dataIndex, bool visible);

protected:
    // Makes this the list's data source and visibility handler.
    void AttachToList();
    // A cell about to show an entry (the list links it to what it needs).
    virtual void PrepareCell(UI_Element* cell) {}
};

// A list of every piece of furniture the player owns, in the inventory's order.
class UI_ElementController_Wall : public UI_ElementController {
public:
    void UpdateList();

protected:
    void Start() override;
};

// The furniture list of the room editor: what the player owns and has not placed, with counts,
// through a filter. It keeps its own copy of the counts while a room is furnished (−1 a created
// piece, +1 a removed or bought one), handed to the inventory once the edit is saved.
class UI_ElementController_Item : public UI_ElementController {
public:
    enum class SearchType_SetType { All = 0, SetWall = 1, SetGround = 2 };

    ItemCountCopy availableItemCount;
    SearchType_SetType searchType_SetType = SearchType_SetType::All;
    engine::Ref<UI_FilterSelection> setTypeSelection;
    // Links set by the scene builder.
    engine::Ref<O_GridController> editRoom;
    engine::Ref<S_ItemCreateController> itemCreate;

    void UpdateList(bool isEnableUpdate);
    void SetSearchTypeSetAll() { SetSearchType(SearchType_SetType::All); }
    void SetSearchTypeSetWall() { SetSearchType(SearchType_SetType::SetWall); }
    void SetSearchTypeSetGround() { SetSearchType(SearchType_SetType::SetGround); }
    void SetSearchType(SearchType_SetType type);
    // Memory only: the inventory's not-placed counts become the list's copy.
    void UpdateAvailableItemCountInDataManager();
    void CreateItemInRoom(int itemId);
    void RemoveItemInRoom(int itemId);
    void BuyItemInRoom(int itemId);

    // The filter entry a room opens on: wall-hung only in a closed block or a room of walls
    // without a floor, floor only in a floor-only room, else all.
    static int FilterIndexFor(const O_GridController& room);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void PrepareCell(UI_Element* cell) override;

private:
    void OnCreate(EVENT_TYPE, engine::Object*, const int& itemId) { CreateItemInRoom(itemId); }
    void OnRemove(EVENT_TYPE, engine::Object*, const int& itemId) { RemoveItemInRoom(itemId); }
    void OnBuy(EVENT_TYPE, engine::Object*, const int& itemId) { BuyItemInRoom(itemId); }
    bool listening_ = false;
};

// The lobby tutorial's one cell: the tutorial's furniture (item 105) and the copies owned.
class UI_TutorialCreateItemPanel : public engine::Component {
public:
    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemCountText;
    // Links set by the scene builder.
    engine::Ref<S_ItemCreateController> itemCreate;
    engine::Ref<UI_ElementController_Item> itemList; // the copy a created piece is taken from

    // True when a piece came into the room.
    bool ClickThumbnail();

protected:
    void OnEnable() override;
};
