/*
 * Converts points between world, view, viewport and screen space, and picks the cameras in use. A
 * world point passes through a ViewportProjection, which captures the pose and lens once, and then
 * through pixelRect; the way back undoes these steps in reverse order. Rays start from the
 * near-plane point found by that way back.
 */
#include "engine/render/Camera.h"

#include <bit>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::Awake() {
    RenderSystem::Ensure();
}

Camera* Camera::main() {
    Camera* found = nullptr;
    if (auto* cams = ComponentRegistry<Camera>::Current())
        cams->ForEach([&found](Camera* c) {
            if (c->enabled() && c->gameObject()->CompareTag("MainCamera"))
                found = c;
            // Answering false once a camera is found ends the walk at the first match.
            return found == nullptr;
        });
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (auto* cams = ComponentRegistry<Camera>::Current())
        cams->ForEach([&out](Camera* c) {
            if (c->enabled())
                out.push_back(c);
            return true;
        });
    // The sort must be stable so that cameras of equal depth keep their registry order.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    Vector2 screen = Canvas::ScreenSize();
    // Clamping the edges rather than the size cuts off what hangs outside the screen: x = -0.25
    // with width 1 covers 0 to 0.75.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * screen.x, y0 * screen.y, (x1 - x0) * screen.x, (y1 - y0) * screen.y};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToView(Vector3 world) const {
    // The position comes off before the turn, the reverse of ViewToWorld. The transform's scale
    // plays no part in either.
    return Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
}

Vector3 Camera::ViewToWorld(Vector3 view) const {
    return transform()->rotation() * view + transform()->position();
}

ViewportProjection::ViewportProjection(const Camera& cam)
    : inverseRotation_(Quaternion::Inverse(cam.transform()->rotation())),
      position_(cam.transform()->position()), orthographic_(cam.orthographic) {
    // An exact identity lets WorldToViewportPoint skip a quaternion product per point.
    turned_ = !(inverseRotation_ == Quaternion::identity());
    float a = cam.aspect();
    if (orthographic_) {
        // Only the fields of the projection in use are set; the others keep their defaults, so
        // key() can hash them all.
        halfHeight_ = cam.orthographicSize;
        halfWidth_ = cam.orthographicSize * a;
    } else {
        tanHalfFov_ = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
        aspect_ = a;
    }
}

std::uint64_t ViewportProjection::key() const {
    std::uint64_t h = 1469598103934665603ull;
    for (float f : {inverseRotation_.x, inverseRotation_.y, inverseRotation_.z, inverseRotation_.w,
                    position_.x, position_.y, position_.z, halfHeight_, halfWidth_, tanHalfFov_,
                    aspect_, orthographic_ ? 1.0f : 0.0f}) {
        // Hashes the bits, not the values, so 0 and -0 give different keys although they compare
        // equal.
        h = (h ^ std::bit_cast<std::uint32_t>(f)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return h;
}

Vector3 ViewportProjection::WorldToViewportPoint(Vector3 world) const {
    // The identity rotation leaves the offset as it is (comparisons see the same values).
    Vector3 v = turned_ ? inverseRotation_ * (world - position_) : world - position_;
    if (orthographic_) {
        if (halfHeight_ == 0)
            return {0.5f, 0.5f, v.z};
        return {v.x / halfWidth_ * 0.5f + 0.5f, v.y / halfHeight_ * 0.5f + 0.5f, v.z};
    }
    float t = tanHalfFov_;
    // At the eye's own depth the division has no result, so the viewport centre is returned with z
    // unchanged.
    if (v.z == 0 || t == 0)
        return {0.5f, 0.5f, v.z};
    // With a 90 degree field of view t is 1, and a point 10 in front and 5 up gets y = 5 / 10 *
    // 0.5 + 0.5 = 0.75. Behind the camera the negative z mirrors x and y, so callers need to look
    // at z too.
    return {v.x / (v.z * t * aspect_) * 0.5f + 0.5f, v.y / (v.z * t) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ViewportProjection(*this).WorldToViewportPoint(world);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float a = aspect();
    Vector3 view;
    if (orthographic) {
        // Undoes WorldToViewportPoint: with orthographicSize 5, a viewport y of 0.75 lies 2.5
        // above the view's centre.
        view = {(vp.x - 0.5f) * 2 * orthographicSize * a, (vp.y - 0.5f) * 2 * orthographicSize,
                vp.z};
    } else {
        float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        view = {(vp.x - 0.5f) * 2 * t * a * vp.z, (vp.y - 0.5f) * 2 * t * vp.z, vp.z};
    }
    return ViewToWorld(view);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty viewport gives 0 instead of dividing by zero.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0,
            s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Orthographic rays all run parallel, while perspective rays fan out from the eye. The
    // perspective case needs a nonzero nearClipPlane, or the origin is the eye itself and no
    // direction is left.
    Vector3 dir = orthographic ? transform()->forward() : (origin - transform()->position());
    return {origin, dir.normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 vp = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({vp.x, vp.y});
}

Color Camera::ClearColorAt(float fromBottom) const {
    if (clearFlags != ClearFlags::Sky)
        return backgroundColor.WithAlpha(1);
    const float t = Mathf::Clamp01(fromBottom);
    // A material without these properties gives white here, not the camera's own sky colours.
    const Color top = skyMaterial ? skyMaterial->GetColor("_Color1") : skyTopColor;
    const Color bottom = skyMaterial ? skyMaterial->GetColor("_Color2") : skyBottomColor;
    return Color(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                 bottom.b + (top.b - bottom.b) * t, 1);
}

} // namespace engine
