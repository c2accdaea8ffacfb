#pragma once
// Clips what is below it (drawing and hit tests) to its rect. showMaskGraphic false hides the
// mask's own graphic while it still clips.
#include "engine/Component.h"

namespace engine {

class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace engine
