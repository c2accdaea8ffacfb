/*
 * Builds the room editor's object tree in code: a furniture strip with a filter and a recycling
 * list, the corner buttons, and the floating ring for the selected piece. Create makes the objects
 * in order, using the local helpers for cells, corner buttons and the filter, then stores the
 * parts in the panel's public fields and binds clicks to its handlers. Links to the game
 * controllers, including the ring's own itemMove, stay empty here and are left to the scene
 * builder.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RecyclingScrollList.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/tower/edit/UI_ElementController_Item.h"
#include "game/tower/edit/UI_RoomEditPanel.h"
#include "game/tower/view/EditPanelKit.h"

namespace {

using engine::Vector2;

constexpr float kStripHeight = 300;
// With a height of 300, the shown strip covers 180 to 480 above the bottom edge.
constexpr float kStripY = 330; // the strip's centre above the screen's bottom
constexpr float kCell = 240;
constexpr float kFilterWidth = 220;

engine::Button* CornerButton(engine::Transform* parent, const char* name, const char* plate,
                             const char* glyph, Vector2 anchor) {
    engine::Button* b = ui_build::IconButton(parent, name, plate, glyph, {0, 0});
    // Only the anchor is set here; the shown and hidden positions come from the Slider calls in
    // Create.
    b->GetComponent<engine::RectTransform>()->SetAnchors(anchor, anchor);
    return b;
}

// One square cell: the back plate (the button), the thumbnail and the count badge.
engine::GameObject* BuildItemCell(engine::Transform* content) {
    // The plate is 220 square while the list steps by kCell, 240, which leaves a gap of 20 between
    // neighbours.
    engine::Button* plate =
        ui_build::PlateButton(content, "ItemCell", "Panel_Row", {kCell - 20, kCell - 20}, {0, 0});
    auto* cell = plate->gameObject()->AddComponent<UI_Element_Item>();
    cell->itemBackImage = plate->GetComponent<engine::Image>();
    cell->itemThumbnail =
        ui_build::Picture(plate->transform(), "Thumbnail", "", {150, 150}, {0, 6});
    // Starts fully transparent, so a new cell shows no picture until its alpha is raised.
    cell->itemThumbnail->color.a = 0;
    engine::GameObject* badge =
        ui_build::Child(plate->transform(), "CountBadge", {76, 56}, {-10, 10}, {1, 0});
    // The badge lies over the plate, so it is taken out of hit testing and taps on it still reach
    // the cell's button.
    ui_build::AddImage(badge, "Shape_Round", engine::Color::FromBytes(0x4A, 0x33, 0x21), true)
        ->raycastTarget = false;
    cell->itemCountText = ui_build::Bold(ui_build::Label(badge->transform(), "CountText", "", 34,
                                                         {76, 56}, {0, 0}, ui_build::kWhite));
    ui_build::OnClick(plate, cell, &UI_Element_Item::ClickThumbnail);
    return plate->gameObject();
}

// The filter: the chosen entry on a button, its list opening upwards.
UI_FilterSelection* BuildFilter(engine::Transform* strip, UI_ElementController_Item* list) {
    // Anchored at the strip's left middle with its centre at 120, the filter spans 10 to 230
    // across.
    engine::GameObject* root =
        ui_build::Child(strip, "FilterSelection", {kFilterWidth, kStripHeight},
                        {kFilterWidth / 2 + 10, 0}, {0, 0.5f});
    auto* filter = root->AddComponent<UI_FilterSelection>();
    engine::Button* now =
        ui_build::PlateButton(root->transform(), "NowSelection", "Button_Blue", {200, 110}, {0, 0});
    filter->nowSelectionText = ui_build::Bold(
        ui_build::Label(now->transform(), "Text", "", 36, {150, 90}, {-18, 0}, ui_build::kWhite));
    engine::Image* open =
        ui_build::Picture(now->transform(), "OpenArrow", "Glyph_Plus", {40, 40}, {72, 0});
    engine::Image* close =
        ui_build::Picture(now->transform(), "CloseArrow", "Glyph_Minus", {40, 40}, {72, 0});
    // Both arrows share one spot; scaling this one to zero leaves just the open arrow visible
    // while the list is closed.
    close->transform()->SetLocalScale(engine::Vector3::zero());
    filter->openButtonTrans = open->transform();
    filter->closeButtonTrans = close->transform();
    ui_build::OnClick(now, filter, &UI_FilterSelection::ClickSelectionArrow);

    engine::GameObject* panel =
        ui_build::Child(root->transform(), "SelectionListPanel", {200, 330}, {0, 60}, {0.5f, 0.5f});
    auto* rect = panel->GetComponent<engine::RectTransform>();
    // With the pivot on the bottom edge, raising the y scale from 0 makes the panel grow upwards.
    // That edge sits at 60, just above the 110-high button, whose top is at 55.
    rect->SetPivot({0.5f, 0});
    ui_build::AddImage(panel, "Panel_Inner", ui_build::kWhite, true);
    panel->transform()->SetLocalScale({1, 0, 1});
    filter->selectionListPanel = panel->transform();
    // Labels and actions are paired by index, and the same index goes to Select, so a new or moved
    // entry must change in both arrays and in the loop's count.
    const char* keys[] = {"가구필터전체", "가구필터벽", "가구필터바닥"};
    using Controller = UI_ElementController_Item;
    void (Controller::*actions[])() = {&Controller::SetSearchTypeSetAll,
                                       &Controller::SetSearchTypeSetWall,
                                       &Controller::SetSearchTypeSetGround};
    for (int i = 0; i < 3; ++i) {
        // The y positions come out as 275, 170 and 65; entries 96 high at a step of 105 leave 9
        // between them.
        engine::Button* entry =
            ui_build::PlateButton(panel->transform(), std::string("Entry") + std::to_string(i),
                                  "Panel_Row", {180, 96}, {0, 275.0f - i * 105});
        UI_FilterSelection::SelectionElement e;
        e.selectionString = keys[i];
        e.selectionText = ui_build::Bold(
            ui_build::Label(entry->transform(), "Text", "", 34, {120, 80}, {-16, 0}));
        e.checkObject = ui_build::Picture(entry->transform(), "Check", "Glyph_Check", {40, 40},
                                          {64, 0}, engine::Color::FromBytes(0x3C, 0xA5, 0x5C))
                            ->gameObject();
        // The filter keeps this callback, so it holds a Ref and does nothing once the list
        // controller is gone.
        engine::Ref<Controller> target = list;
        auto action = actions[i];
        e.callback = [target, action] {
            if (Controller* c = target.get())
                (c->*action)();
        };
        filter->selectionElements.push_back(e);
        // The index is captured by value because the click comes long after the loop variable has
        // ended.
        ui_build::OnClick(entry, filter, [i](UI_FilterSelection& f) { f.Select(i); });
    }
    return filter;
}

} // namespace

UI_RoomEditPanel* UI_RoomEditPanel::Create(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("RoomEditPanel", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* panel = root->AddComponent<UI_RoomEditPanel>();
    engine::Transform* t = root->transform();

    // The furniture strip along the bottom, the filter at its left.
    engine::GameObject* strip =
        ui_build::Child(t, "ItemListPanel", {1080, kStripHeight}, {0, kStripY}, {0.5f, 0});
    ui_build::AddImage(strip, "Panel_Inner", engine::Color(1, 1, 1, 0.94f), true);
    // This gives 830. The view's left edge is at 240, 10 past the filter, and its right edge at
    // 1070, 10 short of the strip's end.
    const float listWidth = 1080 - kFilterWidth - 30;
    engine::GameObject* view =
        ui_build::Child(strip->transform(), "FurnitureScroll", {listWidth, kStripHeight - 20},
                        {kFilterWidth + 20 + listWidth / 2, 0}, {0, 0.5f});
    view->AddComponent<engine::RectMask2D>();
    // A nearly invisible image gives the view a surface to catch drags that start in the gaps
    // between cells.
    ui_build::AddImage(view, "Shape_White", engine::Color(1, 1, 1, 0.01f));
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    engine::GameObject* content = ui_build::Child(
        view->transform(), "Content", {listWidth, kStripHeight - 20}, {0, 0}, {0, 0.5f});
    // The left pivot makes the content widen to the right, so scroll position 0 stays at the first
    // cell.
    content->GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
    scroll->content = content->GetComponent<engine::RectTransform>();
    auto* recycling = view->AddComponent<engine::RecyclingScrollList>();
    recycling->scrollRect = scroll;
    recycling->paddingStart = recycling->paddingEnd = 10;
    panel->furnitureScroll = scroll;

    auto* list = strip->AddComponent<UI_ElementController_Item>();
    list->scrollList = recycling;
    list->cellViewSize = kCell;
    engine::Ref<engine::Transform> cellParent = content->transform();
    // Cells are built on demand by this factory instead of being copied from a template; the
    // parent is looked up through its Ref at each call.
    list->cellPrefab = [cellParent] { return BuildItemCell(cellParent.get()); };
    // The list has to exist by now, since the filter entries' callbacks point at it.
    list->setTypeSelection = BuildFilter(strip->transform(), list);
    panel->itemList = list;
    // The first position is the shown one, the second the hidden one. At -300 the strip covers
    // -450 to -150, fully below the screen.
    panel->itemListPanel =
        edit_panel_kit::Slider(strip, t, {0.5f, 0}, {0, kStripY}, {0, -kStripHeight});

    // Cancel top left, done top right, below the asset bar and its buttons.
    engine::Button* cancel =
        CornerButton(t, "EditRoomCancelButton", "Button_Red", "Glyph_Back", {0, 1});
    panel->editCanelRoomButton = cancel->transform();
    // Hidden means 200 beyond the left edge, at the same height as when shown; the done button
    // mirrors this on the right.
    panel->editCanelRoomIcon =
        edit_panel_kit::Slider(cancel->gameObject(), t, {0, 1}, {240, -400}, {-200, -400});
    engine::Button* done =
        CornerButton(t, "EditRoomCompleteButton", "Button_Green", "Glyph_Check", {1, 1});
    panel->editRoomCompleteButton = done;
    panel->editRoomCompleteIcon =
        edit_panel_kit::Slider(done->gameObject(), t, {1, 1}, {-240, -400}, {200, -400});
    ui_build::OnClick(cancel, panel, &UI_RoomEditPanel::ClickCancelEditRoom);
    ui_build::OnClick(done, panel, &UI_RoomEditPanel::ClickEditRoomComplete);
    engine::Button* clear = ui_build::IconButton(strip->transform(), "ClearRoomButton",
                                                 "Button_Orange", "Glyph_Trash", {0, 0});
    clear->GetComponent<engine::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    // The button's centre hangs 70 above the strip's top edge. As a child of the strip it slides
    // along, and its centre is at -80 when the strip is hidden.
    clear->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-80, 70});
    ui_build::OnClick(clear, panel, &UI_RoomEditPanel::ClickClearRoom);

    // The selected piece's buttons on a ring, hidden until a piece is selected.
    engine::GameObject* selected = ui_build::Child(t, "SelectedUi", {1, 1}, {0, 0}, {0, 0});
    // The ring's object is a 1 by 1 point that SetPos moves; the bar and buttons keep fixed
    // offsets around it.
    auto* ui = selected->AddComponent<UI_SelectedUi>();
    ui->selectedBar = ui_build::Picture(selected->transform(), "SelectedBar", "Shape_RoundOutline",
                                        {300, 300}, {0, 0}, engine::Color(1, 1, 1, 0.8f));
    struct FloatingButton {
        const char* name;
        const char* plate;
        const char* glyph;
        Vector2 at;
        void (UI_RoomEditPanel::*click)();
    };
    // Order matters: UI_SelectedUi switches the button at index 1 as the turn button, and Entrance
    // pops them up in this sequence. The offsets lie on one circle, as (110, 110) is about 156
    // from the centre and (0, 155) is 155, close to the 150 radius of the bar.
    const FloatingButton buttons[] = {
        {"ItemRemoveButton",
         "Button_Red",
         "Glyph_Trash",
         {-110, 110},
         &UI_RoomEditPanel::ClickItemRemoveButton},
        {"ItemRotateButton",
         "Button_Yellow",
         "Glyph_Rotate",
         {0, 155},
         &UI_RoomEditPanel::ClickItemRotateButton},
        {"ItemSetButton",
         "Button_Green",
         "Glyph_Check",
         {110, 110},
         &UI_RoomEditPanel::ClickItemSetButton},
    };
    for (const FloatingButton& s : buttons) {
        engine::Button* b =
            ui_build::IconButton(selected->transform(), s.name, s.plate, s.glyph, s.at);
        ui->selectedButtons.push_back(b->transform());
        ui_build::OnClick(b, panel, s.click);
        // Recognised by its handler and not by its index, so reordering the table does not break
        // this link.
        if (s.click == &UI_RoomEditPanel::ClickItemSetButton)
            ui->itemSetButton = b;
    }
    // Comes after the bar and buttons are linked, so an OnDisable run by this call finds them to
    // reset.
    selected->SetActive(false);
    panel->selectedUi = ui;
    return panel;
}
