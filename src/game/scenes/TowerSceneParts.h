#pragma once
// What the lobby's tower and the visited tower's scene build alike: the tower camera with its
// drag and pinch, and the sideways swipes that turn a tower.
#include <functional>

#include "engine/Engine.h"

namespace engine {
class Camera;
}
class O_CameraDrag;
class O_CameraPinch;
class O_TowerSwipe;

namespace tower_parts {

inline constexpr float kCameraDistance = 130; // from the rig on the tower's axis
inline constexpr float kRigHeight = 25;       // the camera then stands at 25 + 130 sin 30° = 90

struct TowerCamera {
    engine::Camera* camera = nullptr;
    O_CameraDrag* drag = nullptr;
    O_CameraPinch* pinch = nullptr;
};

// A camera named `name` under `pitch`, kCameraDistance behind it: orthographic at `size`,
// tagged main, drawing the location service's sky, kept at 9:16, with the one-finger vertical
// drag (from one floor's height) and the pinch of a tower camera.
TowerCamera AddTowerCamera(engine::Transform* pitch, const char* name, float size);

// A swipe at `angle` (degrees) that calls `turn`.
O_TowerSwipe* AddSwipe(engine::Transform* parent, const char* name, float angle,
                       std::function<void()> turn);

} // namespace tower_parts
