/*
 * Animates edit panel buttons in and out by scale, and sets up sliders that move between two
 * marker transforms created for them.
 */
#include "game/tower/view/EditPanelKit.h"

#include "game/core/widgets/UI_MoveUI.h"
#include "game/core/widgets/UiBuild.h"

namespace edit_panel_kit {

void ControlActiveButton(bool isActive, engine::Transform* buttonTrans) {
    if (!buttonTrans)
        return;
    // Stops a hide still in progress, whose completion would otherwise deactivate a button that
    // has just been shown.
    engine::Tween::Kill(buttonTrans);
    if (isActive) {
        buttonTrans->gameObject()->SetActive(true);
        engine::Tween::Scale(buttonTrans, 1.0f, 0.1f)
            .SetEase(engine::Ease::OutBack)
            .SetTarget(buttonTrans);
        return;
    }
    // Held as a reference and tested on completion, because the button may be destroyed during the
    // 0.1 s.
    engine::Ref<engine::GameObject> go = buttonTrans->gameObject();
    engine::Tween::Scale(buttonTrans, 0.0f, 0.1f)
        .SetEase(engine::Ease::InBack)
        .SetTarget(buttonTrans)
        .OnComplete([go] {
            if (go)
                go->SetActive(false);
        });
}

UI_MoveUI* Slider(engine::GameObject* go, engine::Transform* parent, engine::Vector2 anchor,
                  engine::Vector2 shown, engine::Vector2 hidden, bool shownAtStart) {
    auto marker = [parent, anchor](const std::string& name, engine::Vector2 at) {
        return ui_build::Child(parent, name, {1, 1}, at, anchor)->transform();
    };
    auto* move = go->AddComponent<UI_MoveUI>();
    // The markers are children of parent, not of go, so they stay put while go slides.
    move->afterPos = marker(go->name() + "Shown", shown);
    move->beforePos = marker(go->name() + "Hidden", hidden);
    move->isInactiveInStart = !shownAtStart;
    move->isBeforePosInStart = !shownAtStart;
    return move;
}

} // namespace edit_panel_kit
