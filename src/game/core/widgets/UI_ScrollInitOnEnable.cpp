/*
 * Resets the scroll position on enable, along the axes the view allows; normalised positions run
 * from 0 to 1, with 1 at the top vertically.
 */
#include "game/core/widgets/UI_ScrollInitOnEnable.h"

void UI_ScrollInitOnEnable::OnEnable() {
    engine::ScrollRect* view =
        scrollRect ? scrollRect.get() : gameObject()->GetComponent<engine::ScrollRect>();
    if (!view)
        return;
    if (view->horizontal)
        view->SetHorizontalNormalizedPosition(0.0f);
    if (view->vertical)
        view->SetVerticalNormalizedPosition(1.0f);
}
