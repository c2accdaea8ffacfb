/*
 * Builds the model-room panel and its purchase pop-up in code, then stores the created widgets in
 * the component fields that the click and open methods read. The panel gets a factory instead of
 * finished entries: each call adds one entry to the scroll content and widens that content to fit.
 * The pop-up's price texts start blank and are filled when it opens. Links to the tower and the
 * input state are not set here.
 */
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/RectMask2D.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/tower/model/UI_ModelRoomPanel.h"
#include "game/tower/model/UI_PopUp_CreateModelRoom.h"
#include "game/tower/view/EditPanelKit.h"

namespace {

using engine::Vector2;

// Distance between the starts of two neighbouring entries; position, plate width and content width
// are all derived from it.
constexpr float kCell = 300;

// One entry: the thumbnail over the coin and gem totals.
engine::GameObject* BuildEntry(engine::Transform* content, int index) {
    // Entry 0 is placed at x 160 and entry 1 at 460. Plates are 280 wide, so 20 stays free between
    // neighbours.
    engine::Button* plate =
        ui_build::PlateButton(content, "ModelRoom" + std::to_string(index), "Panel_Row",
                              {kCell - 20, 320}, {10 + kCell / 2 + kCell * index, 0}, {0, 0.5f});
    auto* element = plate->gameObject()->AddComponent<UI_ModelRoomElement>();
    // The picture is chosen later by Init, and the two totals below by SetGrid.
    element->thumbnail =
        ui_build::Picture(plate->transform(), "Thumbnail", "", {220, 220}, {0, 40});
    ui_build::Picture(plate->transform(), "CoinIcon", "Icon_Coin", {44, 44}, {-100, -105});
    element->coinPriceText = ui_build::Bold(
        ui_build::Label(plate->transform(), "CoinPriceText", "", 32, {110, 50}, {-30, -105}));
    ui_build::Picture(plate->transform(), "GemIcon", "Icon_Gem", {44, 44}, {40, -105});
    element->gemPriceText = ui_build::Bold(
        ui_build::Label(plate->transform(), "GemPriceText", "", 32, {90, 50}, {100, -105}));
    ui_build::OnClick(plate, element, &UI_ModelRoomElement::CreateModelRoom);
    return plate->gameObject();
}

} // namespace

UI_ModelRoomPanel* UI_ModelRoomPanel::Create(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("ModelRoomPanel", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* panel = root->AddComponent<UI_ModelRoomPanel>();
    engine::Transform* t = root->transform();

    engine::GameObject* strip =
        ui_build::Child(t, "ModelRoomListPanel", {1080, 300}, {0, 170}, {0.5f, 0});
    ui_build::AddImage(strip, "Panel_Inner", engine::Color(1, 1, 1, 0.94f), true);
    // Cuts off the entries that lie outside the strip while it scrolls.
    strip->AddComponent<engine::RectMask2D>();
    auto* scroll = strip->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    engine::GameObject* content =
        ui_build::Child(strip->transform(), "Content", {1080, 290}, {0, 0}, {0, 0.5f});
    // With the pivot on the left edge, widening the content extends it to the right and the
    // entries already placed stay where they are.
    content->GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
    scroll->content = content->GetComponent<engine::RectTransform>();
    panel->scrollRect = scroll;
    panel->modelRoomParent = content->transform();
    engine::Ref<engine::Transform> contentRef = content->transform();
    // The counter is shared, so copies of the factory go on numbering from the same value and no
    // two entries land on one position.
    auto count = std::make_shared<int>(0);
    panel->modelRoomElementPrefab = [contentRef, count] {
        engine::GameObject* entry = BuildEntry(contentRef.get(), (*count)++);
        auto* rect = contentRef->GetComponent<engine::RectTransform>();
        // The count already includes the new entry. Three entries need 920, so the width stays at
        // the strip's 1080; a fourth raises it to 1220.
        rect->SetSizeDelta({std::max(1080.0f, 20 + kCell * *count), rect->sizeDelta().y});
        return entry;
    };
    // The second position lies below the bottom edge the strip is anchored to. The two buttons
    // further down do the same sideways, cancel past the left edge and done past the right.
    panel->modelRoomListPanel = edit_panel_kit::Slider(strip, t, {0.5f, 0}, {0, 170}, {0, -200});

    engine::Button* cancel =
        ui_build::IconButton(t, "CancelModelRoomButton", "Button_Red", "Glyph_Back", {0, 0});
    cancel->GetComponent<engine::RectTransform>()->SetAnchors({0, 1}, {0, 1});
    panel->cancelModelRoomIcon =
        edit_panel_kit::Slider(cancel->gameObject(), t, {0, 1}, {240, -400}, {-200, -400});
    engine::Button* done =
        ui_build::IconButton(t, "ModelRoomCompleteButton", "Button_Green", "Glyph_Check", {0, 0});
    done->GetComponent<engine::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    panel->modelRoomCompleteIcon =
        edit_panel_kit::Slider(done->gameObject(), t, {1, 1}, {-240, -400}, {200, -400});
    ui_build::OnClick(cancel, panel, &UI_ModelRoomPanel::ClickCancelModelRoom);
    ui_build::OnClick(done, panel, &UI_ModelRoomPanel::ClickModelRoomComplete);
    return panel;
}

// The build price with its currency, the furniture's coin price and (when there is one) its gem
// price, over the confirm button.
UI_PopUp_CreateModelRoom* UI_PopUp_CreateModelRoom::Create(engine::Transform* parent) {
    auto frame =
        ui_build::BuildPopUpFrame(kPopUpId, parent, {860, 700}, Translate::Text("모델룸구매"));
    engine::Transform* p = frame.panel->transform();
    ui_build::Label(p, "ContentText", Translate::Text("모델룸구매텍스트"), 44, {740, 110},
                    {0, 190});
    // Builds one price line and returns its object with its value text. The icon is handed out
    // only on request: the build price needs it because its currency can change, while the
    // furniture lines keep theirs.
    auto row = [p](const char* name, const char* label, const char* icon, float y,
                   engine::Image** image) {
        engine::GameObject* go = ui_build::Child(p, name, {740, 80}, {0, y});
        ui_build::Label(go->transform(), "Label", Translate::Text(label), 38, {360, 70}, {-170, 0},
                        ui_build::kTextColor, engine::TextAnchor::MiddleLeft);
        engine::Image* pic = ui_build::Picture(go->transform(), "Icon", icon, {60, 60}, {120, 0});
        if (image)
            *image = pic;
        engine::Text* value = ui_build::Bold(
            ui_build::Label(go->transform(), "PriceText", "", 44, {200, 70}, {260, 0}));
        return std::make_pair(go, value);
    };
    engine::Image* wallImage = nullptr;
    // The lines are 80 high and 90 apart. The gem line comes last, so hiding it leaves no hole
    // between the others.
    auto wall = row("WallPrice", "모델룸건축비", "Icon_Coin", 80, &wallImage);
    auto coin = row("FurnitureCoinPrice", "모델룸가구비", "Icon_Coin", -10, nullptr);
    auto gem = row("FurnitureGemPrice", "모델룸가구비", "Icon_Gem", -100, nullptr);
    engine::Button* confirm = ui_build::AddButton(frame.panel, "ConfirmButton", "Button_Green",
                                                  {380, 130}, {0, 110}, Translate::Text("구매"));
    engine::Button* close = ui_build::AddCloseButton(frame.panel);

    auto* popUp = ui_build::AttachPopUp<UI_PopUp_CreateModelRoom>(frame, kPopUpId);
    popUp->isVertical = true;
    // The heart gain effect starts from the icon of the build price.
    popUp->heartCreatePos = wallImage->transform();
    popUp->wallUseAssetImage = wallImage;
    popUp->wallPriceText = wall.second;
    popUp->furnitureCoinPriceText = coin.second;
    popUp->furnitureGemPriceText = gem.second;
    popUp->furnitureGemPriceObject = gem.first;
    ui_build::OnClick(confirm, popUp, &UI_PopUp_CreateModelRoom::ClickButton);
    ui_build::OnClick(close, popUp, &UI_PopUp_CreateModelRoom::ClosePopUp);
    // Activated last, when the fields and both click handlers are in place.
    frame.root->SetActive(true);
    return popUp;
}
