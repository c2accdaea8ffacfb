/*
 * Places the object at one marker on waking, then tweens it between the two on request, switching
 * it on before the slide in and off after the slide out.
 */
#include "game/core/widgets/UI_MoveUI.h"

void UI_MoveUI::Awake() {
    engine::Transform* at = isBeforePosInStart ? beforePos.get() : afterPos.get();
    if (at)
        transform()->SetLocalPosition(at->localPosition());
    if (isInactiveInStart)
        gameObject()->SetActive(false);
}

void UI_MoveUI::Move(bool isAfterPos) {
    engine::Transform* t = transform();
    // Drop a slide still under way, or two tweens would pull the transform towards different
    // markers.
    engine::Tween::Kill(t);
    if (isAfterPos) {
        gameObject()->SetActive(true);
        if (afterPos)
            engine::Tween::LocalMove(t, afterPos->localPosition(), afterMoveTime)
                .SetEase(engine::Ease::OutBack)
                .SetTarget(t);
        return;
    }
    if (!gameObject()->activeSelf())
        return; // already out
    // The object may be destroyed before the slide ends, so the callback keeps a Ref and tests it.
    engine::Ref<engine::GameObject> go = gameObject();
    if (!beforePos) {
        gameObject()->SetActive(false);
        return;
    }
    engine::Tween::LocalMove(t, beforePos->localPosition(), beforeMoveTime)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(t)
        .OnComplete([go] {
            if (go)
                go->SetActive(false);
        });
}
