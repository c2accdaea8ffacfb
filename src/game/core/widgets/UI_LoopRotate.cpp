/*
 * Turns the transform by a frame-time share, so the speed does not depend on the frame rate.
 */
#include "game/core/widgets/UI_LoopRotate.h"

void UI_LoopRotate::Update() {
    transform()->Rotate({0, 0, -rotateAmount * engine::Time::deltaTime()});
}
