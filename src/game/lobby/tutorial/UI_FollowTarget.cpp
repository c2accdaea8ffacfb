/*
 * Places tutorial highlights and hands on their targets and animates the hand. The two followers
 * copy a target's world position, while the animation works in local space, so a hand can nudge
 * under a parent that moves. A missing target leaves the position unchanged.
 */
#include "game/lobby/tutorial/UI_FollowTarget.h"

void UI_FollowTarget::Init(engine::Transform* followTarget) {
    target = followTarget;
    Follow();
}

void UI_FollowTarget::Follow() {
    if (engine::Transform* t = target.get())
        transform()->SetPosition(t->position());
}

void UI_FollowTarget::OnEnable() {
    Follow();
}

void UI_FollowTarget::Update() {
    if (isUpdateFollow)
        Follow();
}

void UI_TutorialHandFollowTransform::Awake() {
    transform()->SetPosition({9999, 9999, 9999});
}

void UI_TutorialHandFollowTransform::Update() {
    if (engine::Transform* t = targetTrans.get())
        transform()->SetPosition(t->position());
}

void UI_TutorialHandAnimation::Awake() {
    // Taken once, before any tween runs, so OnEnable can start from the true pose even if the last
    // tween was cut off midway.
    firstPos = transform()->localPosition();
    firstScale = transform()->localScale();
}

void UI_TutorialHandAnimation::OnEnable() {
    engine::Transform* t = transform();
    t->SetLocalPosition(firstPos);
    t->SetLocalScale(firstScale);
    engine::Tween::PunchScale(t, firstScale * -0.1f, 1, 1, 1).SetLoops(-1).SetTarget(t);
    constexpr float kNudge = 50;
    // The order must match the values of MoveDirection: Left is 2 and picks {-50, 0, 0}.
    const engine::Vector3 towards[] = {
        {0, -kNudge, 0}, {0, kNudge, 0}, {-kNudge, 0, 0}, {kNudge, 0, 0}};
    engine::Tween::PunchPosition(t, towards[static_cast<int>(moveDirection)], 1, 1, 1)
        .SetLoops(-1)
        .SetTarget(t);
}

void UI_TutorialHandAnimation::OnDisable() {
    engine::Tween::Kill(transform());
}
