#pragma once
// Outlines every mesh on this object and below it in mesh passes, from the pass's id and
// depth buffers: `width` pixels around what the object covers. OutlineAndSilhouette outlines
// the whole shape and tints the parts other meshes hide, so a piece behind a wall still reads.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

class MeshOutline : public Component {
public:
    enum class Mode { Outline, OutlineAndSilhouette };
    Mode mode = Mode::Outline;
    Color outlineColor = Color::white();
    float outlineWidth = 3; // pixels

private:
    ComponentRegistry<MeshOutline>::Entry registryEntry_{this};
};

} // namespace engine
