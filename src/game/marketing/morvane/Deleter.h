#pragma once
// A development aid: when created it wipes the plain preferences and/or the SDK's file cache.
// Nothing in the game places it; a scene that carries it with `playerPref` set loses the
// install id and the privacy agreement at every load.
#include "engine/Engine.h"

namespace Morvane {

class Deleter : public engine::Component {
public:
    bool playerPref = false;
    bool imageCache = false;

protected:
    void Awake() override;
};

} // namespace Morvane
