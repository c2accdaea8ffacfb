#pragma once
#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/input/SwipeBase.h"
#include "engine/render/SelectableObject.h"

// A swipe detector of the tower: while enabled it hears the finger swipes and hands those
// that pass its filters to its swipe base, whose event (set by the scene) turns the tower.
class O_TowerSwipe : public engine::Component {
public:
    bool IgnoreStartedOverGui = true;
    bool IgnoreIsOverGui = false;
    engine::Ref<engine::SelectableObject> RequiredSelectable;
    engine::SwipeBase swipe;

    // A finger's swipe; answers whether the detector fired.
    bool HandleFingerSwipe(const engine::Finger& finger);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SubscriptionId hook_ = 0;
};
