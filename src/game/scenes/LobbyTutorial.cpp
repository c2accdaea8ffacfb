#include "game/scenes/LobbyTutorial.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/Translate.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/lobby/tutorial/UI_FollowTarget.h"
#include "game/lobby/tutorial/UI_TutorialCanvas.h"
#include "game/marketing/SingularEventData.h"
#include "game/player/M_DataManager.h"
#include "game/scenes/LobbyMainPanel.h"
#include "game/scenes/LobbyTower.h"
#include "game/store/furniture/UI_PopUp_Furniture.h"
#include "game/store/tutorial/UI_TutorialBuyItemPanel.h"
#include "game/tower/S_ItemCreateController.h"
#include "game/tower/edit/UI_ElementController_Item.h"
#include "game/tower/edit/UI_RoomEditPanel.h"
#include "game/tower/view/O_Tower.h"
#include "game/tower/view/UI_WallEditPanel.h"

using engine::GameObject;
using engine::Vector2;
using ui_build::kWhite;

namespace {

using Hand = UI_TutorialHandAnimation::MoveDirection;
using Action = UI_TutorialCanvas::Action;

const engine::Color kDim(0, 0, 0, 0.45f);
const engine::Color kGlow(1, 0.9f, 0.3f, 1);
// Where the room editor's steps talk: between the room and the furniture list, clear of the
// editor's buttons above.
constexpr float kThroughTalkY = -230;

// A full-screen step panel; a guided one dims the screen and swallows every other tap.
GameObject* Panel(engine::Transform* root, int step, bool guided) {
    GameObject* panel = GameObject::Create("TutorialPanel" + std::to_string(step), root);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    if (guided)
        ui_build::AddImage(panel, "Shape_White", kDim);
    panel->SetActive(false);
    return panel;
}

// The speech card of a step, at `y` from the screen's centre; it never takes a tap.
void Talk(GameObject* panel, int step, float y) {
    engine::Transform* card =
        ui_build::Child(panel->transform(), "Talk", {900, 240}, {0, y})->transform();
    ui_build::AddImage(card->gameObject(), "Panel", kWhite, true)->raycastTarget = false;
    ui_build::Label(card, "Text", Translate::Text("튜토리얼로비텍스트" + std::to_string(step)), 44,
                    {840, 200}, {0, 0})
        ->raycastTarget = false;
}

// The laid-out size of a control, or `fallback` when it has no rect.
Vector2 SizeOf(engine::Transform* target, Vector2 fallback) {
    auto* rect = target ? target->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->sizeDelta() : fallback;
}

// A pointing hand beside a box of `size`, pulsing toward it.
void AddHand(engine::Transform* parent, Vector2 size, Hand hand) {
    const Vector2 offsets[] = {
        {0, size.y / 2 + 80}, {0, -size.y / 2 - 80}, {size.x / 2 + 80, 0}, {-size.x / 2 - 80, 0}};
    GameObject* go = ui_build::Child(parent, "Hand", {130, 130}, offsets[static_cast<int>(hand)]);
    ui_build::AddImage(go, "Tutorial_Hand")->raycastTarget = false;
    go->AddComponent<UI_TutorialHandAnimation>()->moveDirection = hand;
}

// A guided control: a glowing see-through button kept on `target` (when given) with a
// pointing hand beside it; a tap runs `onTap`.
GameObject* Guide(GameObject* panel, engine::Transform* target, Vector2 size, Hand hand,
                  std::function<void()> onTap, UI_FollowTarget** follow = nullptr) {
    GameObject* go = ui_build::Child(panel->transform(), "GuidedButton", size, {0, 0});
    auto* image = ui_build::AddImage(go, "Shape_RoundOutline", kGlow, true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener(std::move(onTap));
    auto* f = go->AddComponent<UI_FollowTarget>();
    f->isUpdateFollow = true;
    f->target = target;
    if (follow)
        *follow = f;
    AddHand(go->transform(), size, hand);
    return go;
}

// A guided step on a control of the lobby: its panel, its talk at `talkY` and the guided
// control over `target`, as large as it (`fallback` when it has no rect).
GameObject* GuidedStep(engine::Transform* root, int step, float talkY, engine::Transform* target,
                       Vector2 fallback, Hand hand, std::function<void()> onTap) {
    GameObject* panel = Panel(root, step, true);
    Talk(panel, step, talkY);
    Guide(panel, target, SizeOf(target, fallback), hand, std::move(onTap));
    return panel;
}

// A hand alone that follows a control every frame, for a panel that lets taps through.
void FollowingHand(GameObject* panel, engine::Transform* target, Vector2 size, Hand hand) {
    GameObject* go = ui_build::Child(panel->transform(), "HandTarget", size, {0, 0});
    go->AddComponent<UI_TutorialHandFollowTransform>()->targetTrans = target;
    AddHand(go->transform(), size, hand);
}

// A green button with a text.
engine::Button* NextButton(GameObject* panel, Vector2 pos) {
    engine::Button* button =
        ui_build::PlateButton(panel->transform(), "NextButton", "Button_Green", {330, 130}, pos);
    ui_build::Bold(ui_build::Label(button->transform(), "Label", Translate::Text("확인"), 46,
                                   {300, 110}, {0, 0}, kWhite));
    return button;
}

// Runs `action` on the part while it lives.
template <class T> Action On(T* part, void (T::*action)()) {
    engine::Ref<T> ref = part;
    return [ref, action] {
        if (T* p = ref.get())
            (p->*action)();
    };
}

Action Then(Action first, Action second) {
    return [first = std::move(first), second = std::move(second)] {
        first();
        second();
    };
}

engine::Transform* TransformOf(engine::Component* c) {
    return c ? c->transform() : nullptr;
}

} // namespace

namespace lobby_tutorial {

UI_TutorialCanvas* Build(engine::Transform* popUps, engine::Transform* drawBelow, LobbyTower& tower,
                         const LobbyMainPanel& buttons, S_LobbyUIController* lobby,
                         UI_PopUp_Furniture* shop) {
    GameObject* root = GameObject::Create("TutorialCanvas", popUps);
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>()->Stretch();
    if (drawBelow)
        root->transform()->SetSiblingIndex(drawBelow->GetSiblingIndex());
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetEnabled(false);
    auto* tutorial = root->AddComponent<UI_TutorialCanvas>();
    tutorial->tutorailCanvas = canvas;
    tutorial->tutorialStartIndex_MainGamePlay = 0;
    tutorial->tutorialStartIndex_CreateRoom = 2;
    engine::Transform* t = root->transform();
    const Action next = On(tutorial, &UI_TutorialCanvas::NextTutorial);
    UI_MainPanel* main = tower.mainPanel;
    UI_WallEditPanel* wallPanel = tower.wallEditPanel;
    UI_RoomEditPanel* roomPanel = tower.roomEditPanel;

    constexpr int kSteps = 13;
    std::vector<GameObject*> panels;
    std::vector<std::vector<Action>> actions(kSteps);
    std::vector<float> delays(kSteps, 0);

    // 0: the greeting.
    GameObject* greeting = Panel(t, 0, true);
    Talk(greeting, 0, 100);
    ui_build::OnClick(NextButton(greeting, {0, -150}), tutorial, &UI_TutorialCanvas::NextTutorial);
    panels.push_back(greeting);

    // 1: the start button: the first game runs as the tutorial game, without a heart.
    panels.push_back(GuidedStep(t, 1, 0, TransformOf(buttons.start), {280, 220}, Hand::Bottom,
                                Then(next, On(main, &UI_MainPanel::ClickMainGameStart))));

    // 2: structure edit, the highlight on the ground floor's add button.
    GameObject* add = Panel(t, 2, true);
    Talk(add, 2, 300);
    UI_FollowTarget* addHighlight = nullptr;
    Guide(add, nullptr, {170, 170}, Hand::Bottom, next, &addHighlight);
    tutorial->followAddButtonTarget = addHighlight;
    auto towerButton = [towerRef = engine::Ref<O_Tower>(tower.tower)](
                           engine::Transform* (O_Tower::*button)() const) {
        return [towerRef, button]() -> engine::Transform* {
            return towerRef ? (towerRef.get()->*button)() : nullptr;
        };
    };
    tutorial->tutorialAddButtonTrans = towerButton(&O_Tower::GetTutorialAddButtonTrans);
    tutorial->tutorialPutButtonTrans = towerButton(&O_Tower::GetTutorialPutButtonTrans);
    actions[2] = {On(main, &UI_MainPanel::ClickEditStructureMode),
                  On(tutorial, &UI_TutorialCanvas::SetFollowAddButtonTarget)};
    delays[2] = 0.5f;
    panels.push_back(add);

    // 3: wall-layout editing of (0, 0); the hand on the wall panel's done button.
    engine::Transform* wallDone =
        wallPanel ? TransformOf(wallPanel->editWallCompleteIcon.get()) : nullptr;
    panels.push_back(GuidedStep(t, 3, 300, wallDone, {150, 150}, Hand::Top, next));
    engine::Ref<S_LobbyUIController> lobbyRef = lobby;
    engine::Ref<S_ItemCreateController> create = tower.itemCreate;
    actions[3] = {[lobbyRef, create] {
        // The tutorial's own CreateRoom: the wall edit of the ground floor's first place.
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ClickEditWall({0, 0});
        if (S_ItemCreateController* c = create.get())
            c->EditWall({0, 0});
    }};
    delays[3] = 0.6f;

    // 4: the building pop-up asks for its coins; the panel lets every tap through to it.
    actions[4] = {On(wallPanel, &UI_WallEditPanel::ClickEditWallComplete)};
    panels.push_back(Panel(t, 4, false));

    // 5: the tower edit's done button.
    engine::Transform* towerDone = main ? TransformOf(main->editTowerCompleteIcon.get()) : nullptr;
    panels.push_back(GuidedStep(t, 5, 0, towerDone, {150, 150}, Hand::Top,
                                Then(next, On(main, &UI_MainPanel::ClickEditTowerComplete))));
    delays[5] = 0.4f;

    // 6: the furniture shop's button.
    panels.push_back(GuidedStep(t, 6, 0, TransformOf(buttons.furniture), {200, 200}, Hand::Bottom,
                                Then(next, On(main, &UI_MainPanel::ClickFurniture))));

    // 7: the tutorial card's effect text.
    GameObject* effect = Panel(t, 7, true);
    Talk(effect, 7, -560);
    GameObject* ring = ui_build::Child(effect->transform(), "Cover", {300, 80}, {0, 0});
    ui_build::AddImage(ring, "Shape_RoundOutline", kGlow, true)->raycastTarget = false;
    auto* effectPanel = effect->AddComponent<UI_TutorialShowFurnitureEffectPanel>();
    effectPanel->popUpFurnuture = shop;
    effectPanel->coverObject = ring->transform();
    ui_build::OnClick(NextButton(effect, {0, -780}), tutorial, &UI_TutorialCanvas::NextTutorial);
    delays[7] = 0.5f;
    panels.push_back(effect);

    // 8: the purchase of the tutorial piece through the panel's own button.
    GameObject* buy = Panel(t, 8, true);
    Talk(buy, 8, 200);
    auto* buyPanel = buy->AddComponent<UI_TutorialBuyItemPanel>();
    buyPanel->popUpFurnuture = shop;
    buyPanel->nextTutorial = next;
    engine::Button* buyButton =
        ui_build::PlateButton(buy->transform(), "BuyButton", "Button_Green", {400, 150}, {0, -60});
    ui_build::Picture(buyButton->transform(), "Coin", "Icon_Coin", {70, 70}, {-120, 0});
    buyPanel->tutorialItemPriceText = ui_build::Bold(
        ui_build::Label(buyButton->transform(), "Price", "", 50, {220, 110}, {40, 0}, kWhite));
    ui_build::OnClick(buyButton, buyPanel, &UI_TutorialBuyItemPanel::ClickBuyItem);
    AddHand(buyButton->transform(), {400, 150}, Hand::Bottom);
    panels.push_back(buy);

    // 9: furnish mode, the highlight on the new room's furnish button.
    GameObject* put = Panel(t, 9, true);
    Talk(put, 9, 300);
    UI_FollowTarget* putHighlight = nullptr;
    Guide(put, nullptr, {170, 170}, Hand::Bottom, next, &putHighlight);
    tutorial->followPutButtonTarget = putHighlight;
    engine::Ref<UI_PopUp_Furniture> shopRef = shop;
    actions[9] = {[shopRef] {
                      if (UI_PopUp_Furniture* s = shopRef.get())
                          s->ClosePopUp();
                  },
                  On(main, &UI_MainPanel::ClickEditRoomMode),
                  On(tutorial, &UI_TutorialCanvas::SetFollowPutButtonTarget)};
    delays[9] = 0.5f;
    panels.push_back(put);

    // 10: the room editor on (0, 0); the tutorial's one cell places the piece.
    GameObject* cellStep = Panel(t, 10, true);
    Talk(cellStep, 10, 300);
    GameObject* cell =
        ui_build::Child(cellStep->transform(), "TutorialItem", {240, 240}, {0, 140}, {0.5f, 0});
    ui_build::AddImage(cell, "Panel", kWhite, true);
    auto* cellPanel = cell->AddComponent<UI_TutorialCreateItemPanel>();
    cellPanel->itemThumbnail =
        ui_build::Picture(cell->transform(), "Thumbnail", "Shape_White", {180, 180}, {0, 10});
    cellPanel->itemCountText =
        ui_build::Bold(ui_build::Label(cell->transform(), "Count", "", 40, {100, 56}, {80, -88}));
    cellPanel->itemCreate = tower.itemCreate;
    if (roomPanel)
        cellPanel->itemList = roomPanel->itemList;
    auto* cellButton = cell->AddComponent<engine::Button>();
    engine::Ref<UI_TutorialCreateItemPanel> cellRef = cellPanel;
    cellButton->onClick.AddListener([cellRef, next] {
        // Only a piece that came into the room moves the tutorial on.
        if (UI_TutorialCreateItemPanel* c = cellRef.get(); c && c->ClickThumbnail())
            next();
    });
    AddHand(cell->transform(), {240, 240}, Hand::Bottom);
    actions[10] = {[lobbyRef] {
        // The tutorial's own ClickEditRoom: furnishing the room it built.
        if (M_DataManager* data = M_DataManager::Instance(); data && data->singularEventData)
            data->singularEventData->SendEvent_Tutorial(SingularEventTutorialType::EditRoom);
        if (S_LobbyUIController* l = lobbyRef.get())
            l->ClickEditRoom({0, 0});
    }};
    delays[10] = 0.6f;
    panels.push_back(cellStep);

    // 11: the piece is in the room: the hand on the set button, every tap goes through.
    GameObject* set = Panel(t, kItemSetStep, false);
    Talk(set, kItemSetStep, kThroughTalkY);
    UI_SelectedUi* selected = roomPanel ? roomPanel->selectedUi.get() : nullptr;
    engine::Transform* setButton =
        selected && selected->itemSetButton ? selected->itemSetButton->transform() : nullptr;
    FollowingHand(set, setButton, SizeOf(setButton, {130, 130}), Hand::Bottom);
    panels.push_back(set);

    // 12: the hand on the room editor's done button.
    GameObject* save = Panel(t, kRoomSavedStep, false);
    Talk(save, kRoomSavedStep, kThroughTalkY);
    engine::Transform* roomDone = roomPanel && roomPanel->editRoomCompleteButton
                                      ? roomPanel->editRoomCompleteButton->transform()
                                      : nullptr;
    FollowingHand(save, roomDone, SizeOf(roomDone, {150, 150}), Hand::Top);
    panels.push_back(save);

    for (GameObject* p : panels)
        tutorial->tutorialPanels.push_back(p);
    tutorial->executeEvent = std::move(actions);
    tutorial->showPreDelay = std::move(delays);

    // Scene events end their steps, only while the tutorial stands there.
    engine::Ref<UI_TutorialCanvas> ref = tutorial;
    auto endsStep = [ref](int step) {
        return [ref, step] {
            if (UI_TutorialCanvas* c = ref.get())
                c->NextTutorialOn(step);
        };
    };
    if (wallPanel) {
        std::function<void()> saved = wallPanel->onEditWallComplete;
        wallPanel->onEditWallComplete = [saved, wallSaved = endsStep(kWallSavedStep)] {
            if (saved)
                saved();
            wallSaved();
        };
    }
    if (roomPanel) {
        roomPanel->onItemSet.Subscribe(endsStep(kItemSetStep));
        roomPanel->onCompleteEditRoom.Subscribe(endsStep(kRoomSavedStep));
    }
    if (lobby)
        lobby->tutorialCanvas = root;
    return tutorial;
}

} // namespace lobby_tutorial
