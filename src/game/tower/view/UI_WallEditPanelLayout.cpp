/*
 * Builds the structure edit panel in code: a horizontally scrolling strip of layout cells with a
 * done and a cancel button above it. Each cell gets its own element component, which the panel
 * keeps so that it can price them all when an edit opens. The strip and both buttons are wrapped
 * in sliders that the panel moves together. The links to the tower, input state and wall
 * controller are left for the caller to set.
 */
#include <iterator>

#include "engine/ui/RectMask2D.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/tower/view/EditPanelKit.h"
#include "game/tower/view/UI_WallEditPanel.h"

namespace {

using engine::Vector2;

// The layouts the list offers, in its order.
constexpr WallType kOffered[] = {
    WallType::AllPossible, WallType::LeftBottom,    WallType::RightBottom,
    WallType::LeftRight,   WallType::Bottom,        WallType::Left,
    WallType::Right,       WallType::AllImpossible, WallType::EmptyWall};
// The pitch from one cell's centre to the next; a cell is 210 wide, which leaves 20 between
// neighbours.
constexpr float kCell = 230;

} // namespace

UI_WallEditPanel* UI_WallEditPanel::Create(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("WallEditPanel", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* panel = root->AddComponent<UI_WallEditPanel>();
    engine::Transform* t = root->transform();

    // The list of layouts along the bottom.
    engine::GameObject* list =
        ui_build::Child(t, "WallListPanel", {1080, 300}, {0, 170}, {0.5f, 0});
    ui_build::AddImage(list, "Panel_Inner", engine::Color(1, 1, 1, 0.92f), true);
    // Clips the cells that lie outside the strip, as the content is wider than its 1080.
    list->AddComponent<engine::RectMask2D>();
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    // Nine layouts give 9 × 230 + 20 = 2090, so a new entry in kOffered widens the scroll range by
    // itself.
    const float width = kCell * std::size(kOffered) + 20;
    engine::GameObject* content =
        ui_build::Child(list->transform(), "Content", {width, 300}, {0, 0}, {0, 0.5f});
    // Anchor and pivot both sit on the left edge, so the content extends to the right and scroll
    // position 0 shows the first layout.
    content->GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
    scroll->content = content->GetComponent<engine::RectTransform>();
    panel->scrollRect = scroll;
    // The first centre is 20 + 115 = 135 and the ninth 135 + 8 × 230 = 1975, half a pitch short of
    // the content's end at 2090.
    float x = 20 + kCell / 2;
    for (WallType type : kOffered) {
        engine::Button* cell =
            ui_build::PlateButton(content->transform(), std::string("Wall_") + WallTypeName(type),
                                  "Panel_Row", {210, 270}, {x, 0}, {0, 0.5f});
        ui_build::Picture(cell->transform(), "Picture", std::string("Wall_") + WallTypeName(type),
                          {170, 170}, {0, 35});
        // The coin is only a starting sprite and the price starts empty; the element's Init sets
        // both for the place being edited.
        engine::Image* currency =
            ui_build::Picture(cell->transform(), "AssetImage", "Icon_Coin", {50, 50}, {-62, -88});
        engine::Text* price = ui_build::Bold(
            ui_build::Label(cell->transform(), "PriceText", "", 36, {140, 56}, {22, -88}));
        auto* element = cell->gameObject()->AddComponent<UI_ChangeWallTypeElement>();
        element->wallType = type;
        element->priceText = price;
        element->assetImage = currency;
        ui_build::OnClick(cell, element, &UI_ChangeWallTypeElement::CreateWall);
        panel->changeWallTypeElements.push_back(element);
        x += kCell;
    }
    // The strip's second position lies 370 lower than its first. The buttons below instead move
    // 270 sideways, done to the right and cancel to the left.
    panel->wallListPanel = edit_panel_kit::Slider(list, t, {0.5f, 0}, {0, 170}, {0, -200});

    engine::Button* done =
        ui_build::IconButton(t, "EditWallCompleteButton", "Button_Green", "Glyph_Check", {0, 0});
    done->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->editWallCompleteIcon =
        edit_panel_kit::Slider(done->gameObject(), t, {0.5f, 0}, {430, 420}, {700, 420});
    engine::Button* cancel =
        ui_build::IconButton(t, "CancelEditWallButton", "Button_Red", "Glyph_Back", {0, 0});
    cancel->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->cancelEditWallIcon =
        edit_panel_kit::Slider(cancel->gameObject(), t, {0.5f, 0}, {-430, 420}, {-700, 420});
    ui_build::OnClick(done, panel, &UI_WallEditPanel::ClickEditWallComplete);
    ui_build::OnClick(cancel, panel, &UI_WallEditPanel::ClickCancelEditWall);
    return panel;
}
