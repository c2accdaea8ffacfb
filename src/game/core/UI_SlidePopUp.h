#pragma once
#include <any>
#include <functional>

#include "engine/Engine.h"
#include "game/core/UI_PopUp.h"

// A pop-up whose panel slides between a closed and an open local position instead of scaling:
// the backdrop fades to 0.7 in 0.2 s while the panel moves in 0.4 s (out-expo in, out-circ
// out), and the pop-up hides when the closing move ends. The long scrolling screens (the store,
// the furniture shop, the achievement list) use it.
//
//   popUp->popUpMoveBeforePos = {0, -1920, 0};  // below the screen
//   popUp->popUpMoveAfterPos = {0, 0, 0};
class UI_SlidePopUp : public UI_PopUp {
public:
    static constexpr float kMoveSeconds = 0.4f;

    engine::Vector3 popUpMoveBeforePos; // the panel's local position when closed
    engine::Vector3 popUpMoveAfterPos;  // and when open

    // Marks the pop-up open, shows it and slides the panel in. The data is the subclass's.
    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

protected:
    // The panel waits at its closed position; it is moved, never collapsed.
    void Awake() override;
    // Runs when the closing move has ended, after the pop-up is hidden.
    virtual void OnSlidOut() {}
};
