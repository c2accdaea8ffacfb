#pragma once
// A camera looks along its transform's forward axis (+z unrotated) with its up axis up.
// Orthographic: orthographicSize is half the view's height in world units. Screen points are
// pixels from the bottom-left of the screen; viewport points are 0..1 across the camera's own
// viewport rect; z of a screen/viewport point is the distance in front of the camera.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

#include <vector>

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera;

// A camera's world-to-viewport mapping as it stands when taken, for projecting many points: the
// same results as Camera::WorldToViewportPoint while the camera, its transform and the screen
// stay as they were.
class ViewportProjection {
public:
    explicit ViewportProjection(const Camera& cam);
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // Equal keys project every point alike (a hash of what the projection is made of).
    std::uint64_t key() const;

private:
    bool turned_ = true; // false for an unrotated camera, whose points need no rotation
    Quaternion inverseRotation_;
    Vector3 position_;
    bool orthographic_;
    float halfHeight_ = 0, halfWidth_ = 0; // orthographic
    float tanHalfFov_ = 0, aspect_ = 1;    // perspective
};

class Camera : public Component {
public:
    // Sky: a vertical gradient from the sky colour at the viewport's bottom row to the one at
    // its top, opaque like SolidColor: skyMaterial's "_Color2" and "_Color1" when it is set
    // (the weather changes them), else skyBottomColor and skyTopColor.
    enum class ClearFlags { SolidColor, Depth, Nothing, Sky };

    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60; // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1}; // viewport, fractions of the screen
    float depth = 0;       // drawing order among cameras (lower first)
    int cullingMask = -1;  // layers drawn
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Color skyTopColor{0.35f, 0.6f, 0.95f, 1};
    Color skyBottomColor{0.8f, 0.9f, 1, 1};
    MaterialPtr skyMaterial;
    // The whole screen goes black (colour and depth) before this camera's pass, so the bars
    // outside a letterboxed viewport stay black.
    bool clearScreenBeforePass = false;

    // The clear colour of a pixel row `fromBottom` (0 at the bottom row, 1 at the top).
    Color ClearColorAt(float fromBottom) const;
    bool ClearsOpaque() const {
        return clearFlags == ClearFlags::SolidColor || clearFlags == ClearFlags::Sky;
    }

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active objects, by depth (ties: creation order).
    static std::vector<Camera*> allCameras();

    Rect pixelRect() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    ViewportProjection viewportProjection() const { return ViewportProjection(*this); }
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Through the screen point: from the near plane along the view (orthographic) or from the
    // eye through the point (perspective).
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    // View space: x right, y up, z forward (distance in front).
    Vector3 WorldToView(Vector3 world) const;
    Vector3 ViewToWorld(Vector3 view) const;
    bool SeesLayer(int layer) const { return (cullingMask & (1 << layer)) != 0; }

protected:
    void Awake() override;

private:
    ComponentRegistry<Camera>::Entry registryEntry_{this};
};

} // namespace engine
