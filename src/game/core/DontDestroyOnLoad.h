#pragma once
#include "engine/Engine.h"

// Keeps its object (the whole tree from its root) alive across scene loads.
class DontDestroyOnLoad : public engine::Component {
protected:
    void Awake() override;
};
