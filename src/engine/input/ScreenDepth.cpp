/*
 * Finds the world point under a screen point by following the camera's ray to a fixed depth or to
 * a plane. Convert and ConvertDelta build on TryConvert and turn its failure into a zero vector;
 * call TryConvert where zero could be a real result.
 */
#include "engine/input/ScreenDepth.h"

#include <cmath>

#include "engine/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

bool ScreenDepth::TryConvert(Vector2 screen, const Camera* camera, Vector3& world) const {
    if (!camera)
        return false;
    const Ray ray = camera->ScreenPointToRay(screen);
    if (kind == Kind::FixedDistance) {
        // The depth counts along the view from the camera, wherever the ray starts.
        const Transform* t = camera->transform();
        const Vector3 forward = t->forward();
        const float along = Vector3::Dot(ray.direction, forward);
        // A ray that does not advance along the view never reaches the depth.
        if (along <= 1e-6f)
            return false;
        // Depth already covered at the ray's origin is subtracted: distance 10, start 0.3 and
        // along 0.97 give 9.7 / 0.97 = 10.
        const float start = Vector3::Dot(ray.origin - t->position(), forward);
        world = ray.GetPoint((distance - start) / along);
        return true;
    }
    const float facing = Vector3::Dot(ray.direction, normal);
    // The ray runs almost parallel to the plane, so there is no usable crossing.
    if (std::fabs(facing) < 1e-6f)
        return false;
    const float t = Vector3::Dot(point - ray.origin, normal) / facing;
    // The plane lies behind the ray's origin.
    if (t < 0)
        return false;
    world = ray.GetPoint(t);
    return true;
}

Vector3 ScreenDepth::Convert(Vector2 screen, const Camera* camera) const {
    Vector3 world;
    return TryConvert(screen, camera, world) ? world : Vector3::zero();
}

Vector3 ScreenDepth::ConvertDelta(Vector2 from, Vector2 to, const Camera* camera) const {
    Vector3 a, b;
    if (!TryConvert(from, camera, a) || !TryConvert(to, camera, b))
        return Vector3::zero();
    return b - a;
}

} // namespace engine
