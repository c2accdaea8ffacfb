#pragma once
#include "engine/Engine.h"
#include "game/puzzle/board/once/MainGameShowType.h"

// The result banners of the puzzle interfaces (Good, Cool, Awesome, Perfect, Clear).
// A banner shows for 1.3 s of game time; IsPlaying is true while one shows. Banners
// may overlap: each hides only its own panel, and the first to end clears IsPlaying.
class UI_PopResultShowPanel : public engine::Component {
public:
    static constexpr float kShowSeconds = 1.3f;

    engine::Ref<engine::GameObject> goodPanel;
    engine::Ref<engine::GameObject> coolPanel;
    engine::Ref<engine::GameObject> awesomePanel;
    engine::Ref<engine::GameObject> perfectPanel;
    engine::Ref<engine::GameObject> clearPanel;

    // A value outside the five, or a panel the scene did not set, shows nothing.
    void ActiveMainGameShow(MainGameShowType showType);
    bool IsPlaying() const { return isPlaying; }

    engine::Routine AlarmCor(engine::Ref<engine::GameObject> panel);

private:
    bool isPlaying = false;
};
