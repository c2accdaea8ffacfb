#pragma once
#include "engine/Engine.h"

// Hides its own object whenever it goes inactive (a hidden parent included), so it stays
// hidden when the parent is shown again until something shows it.
class O_DisableSelfOnDisable : public engine::Component {
protected:
    void OnDisable() override;
};
