/*
 * Opens the wall edit for a place and fades the tower's two rotate arrows in or out. ClickEditWall
 * switches the input state first, then has the main panel clear its edit buttons before the wall
 * panel gets the place.
 */
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/view/UI_WallEditPanel.h"

void S_LobbyUIController::ClickEditWall(engine::Vector2 grid) {
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_WAll);
    if (mainPanel)
        mainPanel->ClickEditWall();
    if (wallEditPanel)
        wallEditPanel->ClickEditWall(grid);
}

void S_LobbyUIController::ControlActiveRotateArrow(bool isActive) {
    for (engine::Image* arrow : {rotateRightArrow.get(), rotateLeftArrow.get()}) {
        if (!arrow)
            continue;
        engine::Tween::Kill(arrow);
        if (isActive) {
            arrow->gameObject()->SetActive(true);
            engine::Tween::Fade(arrow, 1, 0.2f).SetTarget(arrow);
            continue;
        }
        // The arrow stays active until its 0.2 s fade has ended, or it would vanish at once.
        engine::Ref<engine::GameObject> go = arrow->gameObject();
        engine::Tween::Fade(arrow, 0, 0.2f).SetTarget(arrow).OnComplete([go] {
            if (go)
                go->SetActive(false);
        });
    }
}
