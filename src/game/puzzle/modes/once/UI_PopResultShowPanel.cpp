/*
 * Picks the panel that belongs to a show type, activates it and leaves a coroutine to hide it
 * after the delay.
 */
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"

void UI_PopResultShowPanel::ActiveMainGameShow(MainGameShowType showType) {
    engine::Ref<engine::GameObject> panel;
    switch (showType) {
    case MainGameShowType::Good:
        panel = goodPanel;
        break;
    case MainGameShowType::Cool:
        panel = coolPanel;
        break;
    case MainGameShowType::Awesome:
        panel = awesomePanel;
        break;
    case MainGameShowType::Perfect:
        panel = perfectPanel;
        break;
    case MainGameShowType::Clear:
        panel = clearPanel;
        break;
    }
    if (!panel)
        return;
    panel->SetActive(true);
    StartCoroutine(AlarmCor(panel));
}

engine::Routine UI_PopResultShowPanel::AlarmCor(engine::Ref<engine::GameObject> panel) {
    isPlaying = true;
    co_await engine::WaitForSeconds{kShowSeconds};
    isPlaying = false;
    // The panel may have gone during the wait, so the reference is tested again before it is used.
    if (panel)
        panel->SetActive(false);
}
