/*
 * Assembles the furniture shop: a frame with a close button, a sideways strip of brand tabs and a
 * vertical scroll holding one card list per brand. A single loop makes each brand's tab and list
 * together and registers them with the tab controller, so tab, list and brand share one number.
 * The cards are not made here; each list gets a UI_StoreItemContoller with a brand and a card
 * factory, and fills itself later. The pop-up component is attached last, once the scrolls and the
 * tutorial list exist.
 */
#include "engine/ui/GridLayoutGroup.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_TapButton.h"
#include "game/core/widgets/UI_TapController.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/furniture/UI_StoreItemContoller.h"
#include "game/store/furniture/UI_StoreItemElement.h"
#include "game/store/shop/StoreLayout.h"

namespace {

// The sizes and the close button's place are derived from these two, but the vertical offsets 650
// and -110 and the three-column grid are fixed numbers that must be adjusted by hand if the panel
// changes.
constexpr float kPanelWidth = 1040;
constexpr float kPanelHeight = 1760;
const engine::Color kTabOn(1, 1, 1, 1);
const engine::Color kTabOff(0.75f, 0.75f, 0.75f, 1);

} // namespace

// The shop slides up from below the screen: a title, the brand strip, and under it the scroll
// with the brand lists, three cards a row.
UI_PopUp_Furniture* UI_PopUp_Furniture::Create(engine::Transform* popUpsParent) {
    using namespace ui_build;
    auto frame = BuildPopUpFrame(kPopUpId, popUpsParent, {kPanelWidth, kPanelHeight},
                                 Translate::Text("가구상점"));
    engine::Transform* panel = frame.panel->transform();
    // Offsets run from the panel's centre: 1040 / 2 - 70 = 450 and 1760 / 2 - 70 = 810, which is
    // 70 in from the top right corner.
    engine::Button* close = IconButton(panel, "CloseButton", kCloseBackSprite, kCloseSprite,
                                       {kPanelWidth / 2 - 70, kPanelHeight / 2 - 70});

    store_layout::Scroll brands =
        store_layout::AddScroll(panel, "Brands", {kPanelWidth - 80, 120}, {0, 650}, false);
    auto* strip = brands.content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    strip->spacing = 12;
    strip->childAlignment = engine::TextAnchor::MiddleLeft;

    // The area is 980 by 1340 around -110, so it reaches from -780 up to 560. The strip, 120 high
    // around 650, begins at 590, which leaves a gap of 30.
    store_layout::Scroll lists = store_layout::AddScroll(
        panel, "Scroll", {kPanelWidth - 60, kPanelHeight - 420}, {0, -110}, true);
    auto* column = lists.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;

    auto* tabs = frame.root->AddComponent<UI_TapController>();
    tabs->isInitOnStart = true;
    // Hiding the shop hides every list; the tab that was open shows again with it.
    tabs->isInitOnEnable = true;
    tabs->isMaintainIndexOnUpdate = true;
    engine::Transform* tutorialList = nullptr;
    for (int b = 0; b < kBrandTypeCount; ++b) {
        const std::string n = std::to_string(b);
        engine::Button* tab =
            PlateButton(brands.content->transform(), "Tab" + n, "Tab_On", {200, 100}, {0, 0});
        tab->gameObject()->AddComponent<engine::LayoutElement>()->preferredWidth = 200;
        Bold(Label(tab->transform(), "Label",
                   Translate::Text("브랜드") + " " + std::to_string(b + 1), 30, {190, 90}, {0, 0}));
        auto* tapButton = tab->gameObject()->AddComponent<UI_TapButton>();
        engine::Ref<engine::Image> plate = tab->gameObject()->GetComponent<engine::Image>();
        // The callback holds a Ref to the plate, not a raw pointer, so it does nothing if the
        // tab's image has gone.
        tapButton->onActive.AddListener([plate] {
            if (engine::Image* p = plate.get())
                p->sprite = "Tab_On", p->color = kTabOn;
        });
        tapButton->onInactive.AddListener([plate] {
            if (engine::Image* p = plate.get())
                p->sprite = "Tab_Off", p->color = kTabOff;
        });
        tabs->tapButtonList.push_back(tapButton);
        // b is passed as the tab's position, so tapButtonList and tapPanelList must each gain
        // exactly one entry per pass, in the same order.
        OnClick(tab, tabs, [b](UI_TapController& c) { c.ClickTap(b); });

        engine::GameObject* list = engine::GameObject::Create("Brand" + n, lists.content);
        list->AddComponent<engine::RectTransform>();
        auto* grid = list->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {300, 470};
        grid->spacing = {20, 24};
        grid->padding = {20, 20, 24, 24};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        // Three columns fill the width exactly: 3 * 300 for cards, 2 * 20 for gaps and 20 + 20 for
        // padding make 980, the scroll's kPanelWidth - 60. A wider cell or a fourth column would
        // not fit.
        grid->constraintCount = 3;
        auto* controller = list->AddComponent<UI_StoreItemContoller>();
        // The loop number becomes the brand, so BrandType values have to run from 0 to
        // kBrandTypeCount - 1 without gaps.
        controller->brandType = static_cast<BrandType>(b);
        controller->storeItemElementPrefab = [](engine::Transform* parent) {
            return UI_StoreItemElement::Create(parent, "Card");
        };
        tabs->tapPanelList.push_back(list);
        if (static_cast<BrandType>(b) == kTutorialBrand)
            tutorialList = list->transform();
        // Only the first list starts visible, since all the lists share one column and would
        // otherwise stack below each other.
        list->SetActive(b == 0);
    }

    auto* popUp = AttachPopUp<UI_PopUp_Furniture>(frame, kPopUpId);
    popUp->scrollRect = lists.scroll;
    popUp->brandScrollRect = brands.scroll;
    popUp->tutorialBrandItemList = tutorialList;
    // The panel is 1760 high, so at -2000 its top edge lies at -2000 + 880 = -1120; the slide ends
    // at the centre.
    popUp->popUpMoveBeforePos = {0, -2000, 0};
    popUp->popUpMoveAfterPos = {0, 0, 0};
    OnClick(close, popUp, [](UI_PopUp_Furniture& p) { p.ClosePopUp(); });
    // Switched on after the lists, tabs and fields are filled in, so that what starts with the
    // root finds them set.
    frame.root->SetActive(true);
    return popUp;
}
