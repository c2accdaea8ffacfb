#pragma once
#include "engine/Engine.h"
#include "engine/ui/ObjectPool.h"

// A shine that sweeps across a panel: while shown, one glow object from the pool runs from
// the left marker to the right marker every `triggerTermTime` seconds, then hides itself
// (back into the pool). Hiding the effect stops every pass where it is.
class UI_GlowEffect : public engine::Component {
public:
    engine::Ref<engine::Transform> glowLeftPos;
    engine::Ref<engine::Transform> glowRightPos;
    engine::Ref<engine::ObjectPool> glowTransPool;
    float triggerTermTime = 1.0f;
    float moveSpeed = 1.0f; // units per second

protected:
    void OnEnable() override;

private:
    engine::Routine TriggerCor();
    engine::Routine GlowCor(engine::Ref<engine::GameObject> glow);
};
