#pragma once
// Turns screen points into world points for gesture controls, the way a finger "grabs" the
// scene: at a fixed distance in front of the camera, or where the camera ray meets a plane.
//
//   ScreenDepth depth{ScreenDepth::Kind::FixedDistance, 10};
//   Vector3 move = depth.ConvertDelta(lastCenter, center, camera); // world movement of a drag
#include "engine/Math.h"

namespace engine {

class Camera;

struct ScreenDepth {
    enum class Kind {
        FixedDistance, // `distance` in front of the camera, along its view
        Plane          // where the ray meets the plane through `point` with `normal`
    };
    Kind kind = Kind::FixedDistance;
    float distance = 10;
    Vector3 point;
    Vector3 normal{0, 1, 0};

    // False (and `world` untouched) without a camera, or when the ray runs parallel to the
    // plane or meets it behind the camera.
    bool TryConvert(Vector2 screen, const Camera* camera, Vector3& world) const;
    // The world point, or zero when it cannot be found.
    Vector3 Convert(Vector2 screen, const Camera* camera) const;
    // World movement from `from` to `to`; zero when either point cannot be converted.
    Vector3 ConvertDelta(Vector2 from, Vector2 to, const Camera* camera) const;
};

} // namespace engine
