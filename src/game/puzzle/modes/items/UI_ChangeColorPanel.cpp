/*
 * Builds and runs a picker with two columns of colour buttons, of which one is shown at a time.
 * Init places it, picks the side and shows the colours on offer; a click posts the chosen colour
 * on the event bus, and the board does the recolouring. While enabled, the picker also listens for
 * armed items and asks the interface to close it when another item is chosen. A button's index is
 * cast straight to a BlockType, so the order of the buttons matters.
 */
#include "game/puzzle/modes/items/UI_ChangeColorPanel.h"

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/puzzle/board/O_Board.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

// The order must follow the BlockType values: index 2 shows the yellow sprite and also sends the
// colour with value 2.
constexpr const char* kColorSprites[UI_ChangeColorPanel::kColorCount] = {
    "Button_Red", "Button_Blue", "Button_Yellow", "Button_Green", "Button_Purple"};

// One layout: a column of the five colour buttons, beside the block on `side` (+1 right).
engine::GameObject* BuildSide(UI_ChangeColorPanel* picker, const char* name, float side,
                              std::array<engine::Ref<engine::GameObject>, 5>& buttons) {
    engine::GameObject* panel = engine::GameObject::Create(name, picker->transform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({130, 600});
    rect->SetAnchoredPosition({side * 120, 0});
    panel->AddComponent<engine::Image>()->sprite = "Panel";
    // The buttons hold a checked reference, so a click after the picker is gone does nothing.
    engine::Ref<UI_ChangeColorPanel> ref = picker;
    for (int i = 0; i < UI_ChangeColorPanel::kColorCount; ++i) {
        engine::GameObject* go =
            engine::GameObject::Create("Color" + std::to_string(i), panel->transform());
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetSizeDelta({100, 100});
        // The centres run 240, 120, 0, -120, -240. With buttons 100 high this leaves gaps of 20
        // and fits the panel's 600.
        r->SetAnchoredPosition({0, 240.0f - 120.0f * float(i)});
        go->AddComponent<engine::Image>()->sprite = kColorSprites[i];
        go->AddComponent<engine::Button>()->onClick.AddListener([ref, i] {
            if (auto* p = ref.get())
                p->ClickChangeColor(i);
        });
        buttons[size_t(i)] = go;
    }
    return panel;
}

} // namespace

UI_ChangeColorPanel* UI_ChangeColorPanel::Create(engine::Transform* parent, O_Board* board) {
    engine::GameObject* root = engine::GameObject::Create("ChangeColorPanel", parent);
    // Switched off before anything is added, so the picker isn't seen while its columns are built.
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    auto* self = root->AddComponent<UI_ChangeColorPanel>();
    self->board = board;
    self->rightPanel = BuildSide(self, "RightPanel", 1, self->rightColorButtons);
    self->leftPanel = BuildSide(self, "LeftPanel", -1, self->leftColorButtons);
    return self;
}

void UI_ChangeColorPanel::OnEnable() {
    Listen(true);
}

void UI_ChangeColorPanel::OnDisable() {
    Listen(false);
}

void UI_ChangeColorPanel::Listen(bool add) {
    // Keeps adding and removing in pairs: a repeated call would otherwise register the handler
    // twice.
    if (listening_ == add)
        return;
    EventManager* events = EventManager::Instance();
    if (!add) {
        // The bus may be torn down in the same scene unload: nothing left to remove then.
        listening_ = false;
        if (events)
            events->RemoveListener<EVENT_TYPE::USE_ITEM>(this, &UI_ChangeColorPanel::OnEvent);
        return;
    }
    // Leaves listening_ false, so the next enabling tries again.
    ERR_RETURN_IF(!events, "No event bus; the picker stays open when another item is armed");
    listening_ = true;
    events->AddListener<EVENT_TYPE::USE_ITEM>(this, &UI_ChangeColorPanel::OnEvent);
}

void UI_ChangeColorPanel::OnEvent(EVENT_TYPE eventType, engine::Object*, const ItemType& itemType) {
    if (eventType == EVENT_TYPE::USE_ITEM)
        UseItem(itemType);
}

void UI_ChangeColorPanel::Init(engine::Vector3 screenPos, BlockType focusColor) {
    transform()->SetPosition(screenPos);
    float v = 0;
    if (engine::Camera* cam = engine::Camera::main())
        v = cam->ScreenToViewportPoint(screenPos).x;
    else
        Debug::LogWarning("UI_ChangeColorPanel: no main camera; the picker opens to the right.");
    // A block at 0.3 of the screen's width opens the right column; one at exactly 0.5 opens the
    // left. Without a camera v stays 0, which gives the right.
    const bool right = v < 0.5f;
    if (rightPanel)
        rightPanel->SetActive(right);
    if (leftPanel)
        leftPanel->SetActive(!right);
    auto& buttons = right ? rightColorButtons : leftColorButtons;
    O_Board* b = board.get();
    // Only the column being shown is updated, so Init must run at each opening. With Red and Blue
    // in play and a red block chosen, only the blue button shows; without a board, none does.
    for (int i = 0; i < kColorCount; ++i) {
        const auto color = static_cast<BlockType>(i);
        const bool inPlay =
            b && std::ranges::find(b->ExistBlockTypes(), color) != b->ExistBlockTypes().end();
        if (engine::GameObject* button = buttons[size_t(i)].get())
            button->SetActive(inPlay && color != focusColor);
    }
}

void UI_ChangeColorPanel::ClickChangeColor(int targetColor) {
    O_Board* b = board.get();
    // Checked at the click as well, since the board's input may have closed after the picker
    // opened.
    if (!b || !b->IsPossibleTouch())
        return;
    // Only the five colours form groups; anything else would plant an unusable block.
    if (targetColor < 0 || targetColor >= kColorCount) {
        Debug::LogError("UI_ChangeColorPanel: colour " + std::to_string(targetColor) +
                        " is not a block colour; ignored.");
        return;
    }
    EventManager* events = EventManager::Instance();
    ERR_RETURN_IF(!events, "No event bus; the chosen colour reaches no board");
    events->PostNotification<EVENT_TYPE::USE_CHANGE_COLOR>(this,
                                                           static_cast<BlockType>(targetColor));
}

void UI_ChangeColorPanel::UseItem(ItemType itemType) {
    // Arming the colour change itself must not close the picker that serves it.
    if (itemType == ItemType::ChangeColor)
        return;
    IItemScreen* screen = ui_.get();
    ERR_RETURN_IF(!screen, "no interface set to close the picker (ui)");
    // Closing goes through the interface that opens the picker; the position and colour are mere
    // fillers here.
    screen->ControlActiveChangeColorPanel(false, engine::Vector3{0, 0, 0}, BlockType::Blue);
}
