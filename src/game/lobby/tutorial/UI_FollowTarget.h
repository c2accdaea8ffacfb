#pragma once
#include "engine/Engine.h"

// Keeps a highlight on a target that may move (the tower's tutorial buttons): it takes the
// target's world position when it becomes active and, with isUpdateFollow, every frame.
class UI_FollowTarget : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    bool isUpdateFollow = false;

    void Init(engine::Transform* followTarget);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Follow();
};

// Keeps a pointing hand on its target every frame; parked far away until it first follows.
class UI_TutorialHandFollowTransform : public engine::Component {
public:
    engine::Ref<engine::Transform> targetTrans;

protected:
    void Awake() override;
    void Update() override;
};

// A pointing hand that pulses and nudges toward what it points at, for as long as it shows.
// It keeps its place within its parent, which may follow a moving control.
class UI_TutorialHandAnimation : public engine::Component {
public:
    enum class MoveDirection { Bottom = 0, Top = 1, Left = 2, Right = 3 };

    MoveDirection moveDirection = MoveDirection::Bottom;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vector3 firstPos; // local: the parent may follow its target
    engine::Vector3 firstScale;
};
