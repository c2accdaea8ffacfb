/*
 * Sets up a piece of furniture from its static data and carries it through selecting, moving and
 * deselecting. Either Init runs FirstSetting, which subscribes the piece to its selectable; those
 * events then drive SelectItem and DeselectItem. Both update the move controller, outline, render
 * layer, UI, input state and grid markers, reaching the controllers through the links of the room
 * that owns the piece.
 */
#include "game/tower/O_Item.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/SelectableObject.h"
#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/EventManager.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"

using engine::Vector3;

namespace {

void Play(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx, 1, false);
}

// Null when the data manager is absent as well as when the lookup finds nothing, so callers must
// test it.
C_ItemStaticInfo* StaticInfo(int id) {
    M_DataManager* data = M_DataManager::Instance();
    return data ? data->itemStaticInfo.Find(id) : nullptr;
}

} // namespace

void O_Item::FirstSetting() {
    // Both Inits come through here; a second run would subscribe the handlers twice and could
    // record a scale caught in mid-animation as firstScale.
    if (isCompleteFirstSetting)
        return;
    isCompleteFirstSetting = true;
    nowGridCollider.clear();
    if (auto* selectable = GetComponent<engine::SelectableObject>()) {
        // The handlers hold a Ref and test it, so an event that arrives after the piece is gone
        // does nothing.
        engine::Ref<O_Item> self = this;
        selectId_ = selectable->onSelect.Subscribe([self](const engine::Finger* f) {
            if (self)
                self->SelectItem(f);
        });
        deselectId_ = selectable->onDeselect.Subscribe([self] {
            if (self)
                self->DeselectItem();
        });
    }
    firstScale = transform()->localScale();
    trans = transform();
    childObject.clear();
    for (engine::Transform* child : transform()->children())
        childObject.emplace_back(child->gameObject());
    rendererList.clear();
    for (engine::MeshRenderer* r :
         gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        rendererList.emplace_back(r);
    outline = nullptr;
}

// Sets nowGridPos directly, without the sound and SetGridPos call that SetNowGrid would add. An id
// without static data keeps the earlier size and layer.
void O_Item::Init(O_GridController* grid, int _id, Vector3 nowGid) {
    FirstSetting();
    id = _id;
    gridController = grid;
    if (const C_ItemStaticInfo* info = StaticInfo(id)) {
        objectSize = info->size;
        layer = info->layer;
    }
    nowGridPos = nowGid;
}

// Leaves nowGridPos as it is; the record's position is not applied here.
void O_Item::Init(O_GridController* grid, const C_ItemDynamicInfo& itemData) {
    FirstSetting();
    gridController = grid;
    id = itemData.item_id;
    if (const C_ItemStaticInfo* info = StaticInfo(id)) {
        objectSize = info->size;
        layer = info->layer;
    }
}

// Setting the same cell again is silent and skips SetGridPos, so repeated calls during a drag cost
// little. SetGridPos is called before nowGridPos takes the new value.
void O_Item::SetNowGrid(Vector3 value) {
    if (value != nowGridPos) {
        Play(SFX::ItemMove);
        SetGridPos(value);
    }
    nowGridPos = value;
}

// Started through CoroutineHandler with a Ref, which is tested again after the wait because the
// piece may be destroyed within the frame.
engine::Routine O_Item::HostedCheck(engine::Ref<O_Item> item) {
    if (item && item->TestsAtFrameEnd()) {
        co_await engine::EndOfFrame{};
        if (item)
            item->CheckSetMoveMaterial();
    }
    co_await engine::NextFrame{};
}

void O_Item::SetMoveMaterial() {
    CoroutineHandler::Start_Coroutine(HostedCheck(this));
}

void O_Item::SetMoveMaterial(bool _isPossible) {
    // There is no outline until AddOutline has run, so before the first selection this has no
    // effect.
    if (!outline)
        return;
    outline->SetEnabled(true);
    outline->outlineColor = _isPossible ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
}

void O_Item::SetGeneralMaterial() {
    if (outline)
        outline->SetEnabled(false);
}

void O_Item::SetRenderLayer(bool _isSelected) {
    gameObject()->SetLayer(
        engine::LayerMask::NameToLayer(_isSelected ? "SelectedFurniture" : "SelectableFurniture"));
}

// The outline is created once, at the first selection, and starts disabled; SetOutlineType runs on
// every call.
void O_Item::AddOutline() {
    if (!outline) {
        auto* o = gameObject()->AddComponent<engine::MeshOutline>();
        o->outlineWidth = outlineWidth;
        o->SetEnabled(false);
        outline = o;
    }
    SetOutlineType();
}

// A piece without a room gets a shared empty set of links, so callers need test only the link they
// use.
const RoomLinks& O_Item::Links() const {
    static const RoomLinks none;
    return gridController ? gridController->links : none;
}

// The scale is reset first, so a punch interrupted by another does not leave the piece at a wrong
// size. The shadow is recomputed for the same 0.2 seconds as the punch.
void O_Item::ControlItemScale() {
    transform()->SetLocalScale(firstScale);
    if (S_ProjectorController* p = Links().projector.get())
        p->ComputeShadowDuring(0.2f, gridController.get());
    engine::Tween::PunchScale(transform(), firstScale * 0.1f, 0.2f, 1, 1);
}

void O_Item::SelectItem(const engine::Finger*) {
    C_ItemStaticInfo* info = StaticInfo(id);
    // The first selection of such an item goes through FirstSelection, which puts the loading
    // panel over the work; later steps are the same.
    if (info && info->IsFirstLoad()) {
        SetRenderLayer(true);
        StartCoroutine(FirstSelection());
        return;
    }
    AddOutline();
    SelectItem();
}

engine::Routine O_Item::FirstSelection() {
    if (auto* cover = S_LoadingPanelController::Instance())
        cover->ActiveLoadingPanelImmediate();
    // Three frames pass with the loading panel up before the outline is added.
    for (int i = 0; i < 3; ++i)
        co_await engine::NextFrame{};
    AddOutline();
    SelectItem();
    if (auto* cover = S_LoadingPanelController::Instance())
        cover->InactiveLoadingPanel();
}

void O_Item::SelectItem() {
    Play(SFX::ItemSet);
    if (S_ItemMoveController* move = Links().itemMove.get()) {
        move->nowSelectItem = this;
        move->nowItemLayer = layer;
    }
    // Hides the old outline at once; SetMoveMaterial merely queues the check that runs at the end
    // of the frame.
    SetGeneralMaterial();
    SetMoveMaterial();
    ControlItemScale();
    SetRenderLayer(true);
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(this, true);
    if (S_InputStateController* input = Links().inputState.get())
        input->ChangeInputState(InputState::SELECTED_FURNITURE);
    if (gridController)
        gridController->ControlActiveGridUnit(this, true);
}

// Undoes SelectItem step by step, and the final call hides all the grid markers.
void O_Item::DeselectItem() {
    if (S_ItemMoveController* move = Links().itemMove.get()) {
        move->SetNowSelectItem();
        move->nowItemLayer = ItemLayer::EMPTY;
    }
    SetGeneralMaterial();
    ControlItemScale();
    SetRenderLayer(false);
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI>(this, false);
    if (S_InputStateController* input = Links().inputState.get())
        input->ChangeInputState(InputState::EDIT_ROOM);
    if (gridController)
        gridController->ControlActiveGridUnit(this, false);
}

void O_Item::OnDestroy() {
    // Meshes are shared by every piece of the item: drop only this piece's references.
    for (const auto& r : rendererList)
        if (r)
            if (auto* filter = r->GetComponent<engine::MeshFilter>())
                filter->Clear();
}
