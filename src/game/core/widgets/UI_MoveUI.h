#pragma once
#include "engine/Engine.h"

// Slides one interface object between a hidden and a shown position set in the scene (two
// marker transforms): in with an out-back ease over afterMoveTime, out over beforeMoveTime,
// ending inactive. At start the object is placed at once (and hidden when isInactiveInStart).
class UI_MoveUI : public engine::Component {
public:
    engine::Ref<engine::Transform> beforePos;
    engine::Ref<engine::Transform> afterPos;
    float beforeMoveTime = 0.3f;
    float afterMoveTime = 0.5f;
    bool isInactiveInStart = true;
    bool isBeforePosInStart = true;

    void Move(bool isAfterPos);

protected:
    void Awake() override;
};
