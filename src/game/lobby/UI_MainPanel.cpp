/*
 * Moves the main panel between its plain view and the tower edit, and between the tower edit and a
 * single wall or room edit. ActiveEditMode sets the mode on the tower and swaps the side icons for
 * the done button; ClickEditTowerComplete undoes this. A wall or room edit only slides the edit
 * buttons out, and its end runs EditTowerShow, which brings them back. The mode itself is kept by
 * the tower, not here.
 */
#include "game/lobby/UI_MainPanel.h"

#include "game/core/widgets/UI_MoveUI.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/view/O_Tower.h"

namespace {

void Slide(UI_MoveUI* slider, bool shown) {
    if (slider)
        slider->Move(shown);
}

void ScaleButton(engine::Transform* t, float to) {
    if (!t)
        return;
    engine::Tween::Kill(t);
    engine::Tween::Scale(t, to, 0.1f).SetTarget(t);
}

void Mark(engine::GameObject* mark, bool shown) {
    if (mark)
        mark->SetActive(shown);
}

} // namespace

void UI_MainPanel::ControlActiveButton(bool isActive, engine::Transform* buttonTrans) {
    if (!buttonTrans)
        return;
    // Ends a show or hide still under way on this button, so that two tweens do not pull its scale
    // in opposite directions.
    engine::Tween::Kill(buttonTrans);
    if (isActive) {
        buttonTrans->gameObject()->SetActive(true);
        engine::Tween::Scale(buttonTrans, 1.0f, 0.2f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(buttonTrans);
        return;
    }
    // The button is switched off only after it has shrunk, and through a Ref since it may be
    // destroyed within that 0.1 s.
    engine::Ref<engine::GameObject> go = buttonTrans->gameObject();
    engine::Tween::Scale(buttonTrans, 0.0f, 0.1f)
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(buttonTrans)
        .OnComplete([go] {
            if (go)
                go->SetActive(false);
        });
}

// The chosen mode's button stands at full size with its mark on, the others at 0.9. None matches
// no button, so it shrinks all three and clears the marks.
void UI_MainPanel::ScaleModeButtons(TowerEditType chosen) {
    ScaleButton(editStructureTrans.get(), chosen == TowerEditType::EditStructure ? 1.0f : 0.9f);
    ScaleButton(editRoomTrans.get(), chosen == TowerEditType::EditRoom ? 1.0f : 0.9f);
    ScaleButton(modelRoomTrans.get(), chosen == TowerEditType::ModelRoom ? 1.0f : 0.9f);
    Mark(editStructureActiveImage.get(), chosen == TowerEditType::EditStructure);
    Mark(editRoomActiveImage.get(), chosen == TowerEditType::EditRoom);
    Mark(modelRoomActiveImage.get(), chosen == TowerEditType::ModelRoom);
}

void UI_MainPanel::ActiveEditMode(TowerEditType towerEditType) {
    // Choosing the mode that is already on changes nothing. Going straight from one mode to
    // another passes this test and runs the whole switch again.
    if (!tower || tower->GetTowerEditType() == towerEditType)
        return;
    if (lobby)
        lobby->ControlActiveRotateArrow(true);
    ControlActiveButton(towerEditType == TowerEditType::EditStructure, towerClearTrans.get());
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_TOWER);
    tower->SetTowerEditType(towerEditType);
    tower->SetIsStructureMode(towerEditType == TowerEditType::EditStructure);
    tower->UpdateTowerIcon(true);
    Slide(questIcon.get(), false);
    Slide(bottomPanel.get(), false);
    Slide(weatherIcon.get(), false);
    Slide(editTowerCompleteIcon.get(), true);
    ScaleModeButtons(towerEditType);
}

void UI_MainPanel::ClickEditTowerComplete() {
    if (lobby)
        lobby->ControlActiveRotateArrow(false);
    if (inputState)
        inputState->ChangeInputState(InputState::SHOW_TOWER);
    ScaleModeButtons(TowerEditType::None);
    // Back to None, or ActiveEditMode would take the next press of the same mode button for a
    // repeat and return.
    if (tower)
        tower->SetTowerEditType(TowerEditType::None);
    ControlActiveButton(false, towerClearTrans.get());
    StartCoroutine(EditTowerCompleteShow());
}

engine::Routine UI_MainPanel::EditTowerCompleteShow() {
    Slide(editTowerCompleteIcon.get(), false);
    Slide(bottomPanel.get(), true);
    // The bottom row starts at once, the weather icon after 0.1 s and the quest icon after 0.2 s.
    co_await engine::WaitForSeconds{0.1f};
    Slide(weatherIcon.get(), true);
    co_await engine::WaitForSeconds{0.1f};
    Slide(questIcon.get(), true);
}

engine::Routine UI_MainPanel::EditTowerShow() {
    if (lobby)
        lobby->ControlActiveRotateArrow(true);
    Slide(questIcon.get(), false);
    Slide(bottomPanel.get(), false);
    Slide(weatherIcon.get(), false);
    Slide(editTowerCompleteIcon.get(), true);
    co_await engine::WaitForSeconds{0.1f};
    Slide(editStructureIcon.get(), true);
    co_await engine::WaitForSeconds{0.1f};
    Slide(editRoomIcon.get(), true);
    co_await engine::WaitForSeconds{0.1f};
    Slide(modelRoomIcon.get(), true);
    // The clear button belongs to structure mode alone, so a return to room mode does not bring it
    // up.
    if (tower && tower->IsStructureMode())
        ControlActiveButton(true, towerClearTrans.get());
}

void UI_MainPanel::ClickEditWallComplete() {
    StartCoroutine(EditTowerShow());
}

void UI_MainPanel::ClickCancelEditWall() {
    ClickEditWallComplete();
}

void UI_MainPanel::ClickEditWall() {
    ClickEditRoom();
    // ClickEditRoom does not touch the clear button, so the wall edit puts it away itself.
    ControlActiveButton(false, towerClearTrans.get());
}

void UI_MainPanel::ClickEditRoom() {
    if (lobby)
        lobby->ControlActiveRotateArrow(false);
    for (UI_MoveUI* slider : {editTowerCompleteIcon.get(), editStructureIcon.get(),
                              editRoomIcon.get(), modelRoomIcon.get()})
        Slide(slider, false);
}

// Every edit's end, saved or cancelled, goes back to the tower-edit buttons.
void UI_MainPanel::ClickEditRoomComplete() {
    ClickEditWallComplete();
}
void UI_MainPanel::ClickCancelEditRoom() {
    ClickEditWallComplete();
}
void UI_MainPanel::ClickEditModelRoomComplete() {
    ClickEditWallComplete();
}
void UI_MainPanel::ClickCancelModelRoom() {
    ClickEditWallComplete();
}
