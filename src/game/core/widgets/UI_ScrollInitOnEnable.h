#pragma once
#include "engine/Engine.h"
#include "engine/ui/ScrollRect.h"

// Brings a list back to its start each time it is shown: a horizontal view to its left
// end, a vertical one to its top.
class UI_ScrollInitOnEnable : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scrollRect; // the one on this object when unset

protected:
    void OnEnable() override;
};
