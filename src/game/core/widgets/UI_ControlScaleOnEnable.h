#pragma once
#include "engine/Engine.h"

// Grows the object in each time it is shown: after `waitTimeBeforeShow` seconds (plus 0.1 s
// per sibling before it when `isFollowChildIndex`, so a list appears row after row) it scales
// to 1 with an overshoot. Hiding it flattens it to (1, 0, 1) for the next showing.
class UI_ControlScaleOnEnable : public engine::Component {
public:
    float waitTimeBeforeShow = 0.0f;
    bool isFollowChildIndex = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ShowCor();
    engine::Coroutine show_;
};
