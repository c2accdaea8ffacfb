/*
 * Opens the pop-ups and game scenes behind the main panel's buttons and plays the panel's
 * entrance. Start runs Entrance, which first hides or flattens the buttons, then brings them in by
 * timed steps and sets entranceDone_ at the end. The steps add up to about 2 s: 0.5 before the
 * row, 0.6 for it, 0.2 after the side icons, 0.2 between the mode icons and 0.5 for the last
 * slide.
 */
#include <any>
#include <string>

#include "game/core/M_GameManager.h"
#include "game/core/widgets/UI_MoveUI.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/store/shop/StoreFocusType.h"
#include "game/store/shop/StoreKit.h"
#include "game/tower/view/O_Tower.h"

namespace {

void ChangeScene(const char* scene) {
    if (auto* game = M_GameManager::Instance())
        game->ChangeScene(scene);
}

void Grow(const engine::Ref<engine::Transform>& button) {
    if (engine::Transform* t = button.get()) {
        engine::Tween::Kill(t);
        engine::Tween::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetTarget(t);
    }
}

void SlideIn(UI_MoveUI* slider) {
    if (slider)
        slider->Move(true);
}

} // namespace

void UI_MainPanel::ClickAchievementList() {
    store_kit::OpenPopUp("AchievementList");
}

void UI_MainPanel::ClickRanking() {
    store_kit::OpenPopUp("Ranking");
}

void UI_MainPanel::ClickSetting() {
    store_kit::OpenPopUp("LobbySetting");
}

void UI_MainPanel::ClickStore() {
    store_kit::OpenPopUp("Store", std::any(StoreFocusType::None));
}

void UI_MainPanel::ClickFurniture() {
    store_kit::OpenPopUp("Furniture");
}

void UI_MainPanel::ClickMainGameStart() {
    ChangeScene("OnceGame");
}

void UI_MainPanel::ClickQuestGameStart() {
    ChangeScene("QuestGame");
}

void UI_MainPanel::Start() {
    StartCoroutine(Entrance());
}

engine::Routine UI_MainPanel::Entrance() {
    // The model-room mode is not offered: its button stays hidden for the whole lobby.
    if (engine::Transform* t = modelRoomTrans.get())
        t->gameObject()->SetActive(false);
    if (engine::GameObject* mark = modelRoomActiveImage.get())
        mark->SetActive(false);
    ControlActiveButton(false, towerClearTrans.get());
    for (const auto& button : bottomButtons)
        if (engine::Transform* t = button.get())
            t->SetLocalScale(engine::Vector3::zero());
    // The middle button starts at full height and no width, so it opens sideways while the others
    // grow from a point.
    if (bottomButtons.size() > 2 && bottomButtons[2])
        bottomButtons[2]->SetLocalScale({0, 1, 1});
    co_await engine::WaitForSeconds{0.5f};
    // An edit mode entered meanwhile (the tutorial enters one at the lobby's start) has put
    // the row and the side icons away: the entrance leaves them there.
    auto idle = [this] { return !tower || tower->GetTowerEditType() == TowerEditType::None; };
    if (idle())
        SlideIn(bottomPanel.get());
    // The row grows from the middle outwards.
    for (const std::size_t pair : {2u, 1u, 0u}) {
        // In a row of five the mirror of index 1 is 3 and of 0 is 4. Index 2 is its own mirror,
        // and the test below keeps it from being grown twice.
        const std::size_t mirror = 4 - pair;
        if (pair < bottomButtons.size())
            Grow(bottomButtons[pair]);
        if (mirror != pair && mirror < bottomButtons.size())
            Grow(bottomButtons[mirror]);
        co_await engine::WaitForSeconds{0.2f};
    }
    // Asked afresh after the waits, since a mode can be entered during any of them.
    if (idle()) {
        SlideIn(weatherIcon.get());
        SlideIn(questIcon.get());
    }
    co_await engine::WaitForSeconds{0.2f};
    // In an edit mode ScaleModeButtons has already set the sizes and marks, and this reset would
    // wipe out the chosen one.
    if (idle()) {
        for (const auto& mode : {editStructureTrans, editRoomTrans, modelRoomTrans})
            if (engine::Transform* t = mode.get())
                t->SetLocalScale({0.9f, 0.9f, 0.9f});
        for (const auto& mark :
             {editStructureActiveImage, editRoomActiveImage, modelRoomActiveImage})
            if (engine::GameObject* m = mark.get())
                m->SetActive(false);
    }
    // ActiveEditMode leaves the mode icons in place, so they slide in whether or not a mode is on.
    SlideIn(editStructureIcon.get());
    co_await engine::WaitForSeconds{0.1f};
    SlideIn(editRoomIcon.get());
    co_await engine::WaitForSeconds{0.1f};
    SlideIn(modelRoomIcon.get());
    // The panel counts as in once the last slide (0.5 s) has landed.
    co_await engine::WaitForSeconds{0.5f};
    entranceDone_ = true;
}
