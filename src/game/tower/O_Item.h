#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/render/MeshOutline.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/data/ItemEnums.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/records/C_ItemDynamicInfo.h"
#include "game/tower/records/RoomGridRules.h"

class O_GridController;

// A placed piece of furniture: its item id, anchor cell, direction (a quarter turn 0 to 3 about
// the vertical axis) and footprint box on its room grid. Selected and deselected by the touch
// layer in the room editor.
class O_Item : public engine::Component {
public:
    int id = 0;
    engine::Vector3 nowGridPos;
    int nowDirection = 0;
    engine::Vector3 objectSize;
    ItemLayer layer = ItemLayer::EMPTY;
    engine::Ref<engine::Transform> trans;
    engine::Vector3 firstScale{1, 1, 1};
    std::vector<engine::Ref<engine::MeshRenderer>> rendererList;
    engine::Ref<engine::MeshOutline> outline; // from the first selection on
    std::vector<GridCollider> nowGridCollider;
    std::vector<engine::Ref<engine::GameObject>> childObject;
    engine::Ref<O_GridController> gridController;
    bool isCompleteFirstSetting = false;

    static constexpr float outlineWidth = 3;

    engine::Vector3 NowGrid() const { return nowGridPos; }
    // A different cell plays the move sound and refreshes the footprint.
    void SetNowGrid(engine::Vector3 value);

    virtual void FirstSetting();
    virtual void SetMoveMaterial(bool _isPossible);
    virtual void SetGeneralMaterial();
    virtual void SetRenderLayer(bool _isSelected);
    virtual void SetGridPos(engine::Vector3 _nextPos) {}
    virtual void Init(O_GridController* gridController, int id, engine::Vector3 nowGid);
    virtual void Init(O_GridController* gridController, const C_ItemDynamicInfo& itemData);
    virtual void SetNowDirection(int _dirention) {}
    virtual void SetOutlineType() {}
    virtual void SetPos(engine::Vector3 pos, bool isFirstLoad) {}

    // Begins the collision-colour test at the end of this frame.
    void SetMoveMaterial();
    void AddOutline();
    void ControlItemScale();
    void SelectItem(const engine::Finger* _finger);
    void SelectItem();
    void DeselectItem();

protected:
    void Awake() override { FirstSetting(); }
    void OnDestroy() override;
    // The collision-colour routine's test, run at the end of the frame of a move or turn; the
    // base tests nothing (its routine only waits a frame).
    virtual bool TestsAtFrameEnd() const { return false; }
    virtual void CheckSetMoveMaterial() {}
    // The routine runs on the routine host so a hidden piece still gets its test, and holds the
    // piece by a Ref: a piece destroyed meanwhile is left alone.
    static engine::Routine HostedCheck(engine::Ref<O_Item> item);
    // The scene parts of the piece's room (empty links without a room).
    const RoomLinks& Links() const;

private:
    engine::Routine FirstSelection();
    engine::SubscriptionId selectId_ = 0, deselectId_ = 0;
};

class O_Item_Furniture : public O_Item {
public:
    engine::Vector3 nowLocalCenter;
    engine::Vector3 nowLocalCenter_Reverse;
    bool isGround = false;

    void SetGridPos(engine::Vector3 _nextPos) override;
    void Init(O_GridController* gridController, const C_ItemDynamicInfo& itemData) override;
    void SetNowDirection(int _dirention) override;
    void SetOutlineType() override;
    void SetNowLocalCenter();
    void SetNowGridCollider(engine::Vector3 _pos);

protected:
    bool TestsAtFrameEnd() const override { return true; }
    void CheckSetMoveMaterial() override;
    // One box, the centres for direction 0 and the box at the anchor.
    void SetUpFootprint(bool ground);
};

class O_Item_Furniture_GroundFurniture : public O_Item_Furniture {
public:
    using O_Item_Furniture::Init;
    void Init(O_GridController* gridController, int id, engine::Vector3 nowGid) override;
    void SetPos(engine::Vector3 pos, bool isFirstLoad) override;
};

class O_Item_Furniture_AerialFurniture : public O_Item_Furniture {
public:
    using O_Item_Furniture::Init;
    void Init(O_GridController* gridController, int id, engine::Vector3 nowGid) override;
    void SetPos(engine::Vector3 pos, bool isFirstLoad) override;
};
