#include "game/core/widgets/UI_ScaleChanger.h"

void UI_ScaleChanger::ChangeScale(bool isActive) {
    engine::Tween::Kill(transform());
    engine::Tween::Scale(transform(), isActive ? activeScale : inactiveScale, 0.1f)
        .SetEase(isActive ? engine::Ease::OutBack : engine::Ease::InBack);
}

void UI_ScaleChanger::OnDisable() {
    // Nobody sees a tween on a hidden object: settle at once.
    engine::Tween::Kill(transform());
    transform()->SetLocalScale({inactiveScale, inactiveScale, inactiveScale});
}
