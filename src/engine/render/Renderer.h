#pragma once
// Base of what cameras draw: sorting order, material, and visibility to cameras (computed each
// frame after rendering; components on the object that implement IVisibilityHandler hear the
// changes).
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <optional>

namespace engine {

class Camera;
class ViewportProjection;

class IVisibilityHandler {
public:
    virtual ~IVisibilityHandler() = default;
    virtual void OnBecameVisible() = 0;
    virtual void OnBecameInvisible() = 0;
};

// In mesh passes, the fixed order of surfaces that share a plane: the higher wins the depth
// test by a small bias.
enum class DepthPriority : int { Surface = 0, ShadowMask = 1, CellMarker = 2, OnWall = 3 };

class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int sortingOrder = 0;
    DepthPriority depthPriority = DepthPriority::Surface;
    // Not drawn, but still tested against the cameras: a renderer that hides itself while out
    // of view hears when it comes back into view.
    bool forceRenderingOff = false;

    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr m) {
        sharedMaterial_ = std::move(m);
        ownsMaterial_ = false;
    }
    // This renderer's own material: a copy of the shared one made on first use.
    Material& material();
    // Material "_Color" (white without a material).
    Color materialColor() const;

    bool isVisible() const { return visible_; }
    // World-space bounds on the xy plane (min, max) and z, for culling and sorting.
    virtual bool WorldBounds(Vector3& min, Vector3& max) const = 0;
    bool VisibleTo(const Camera& cam) const;
    // The same test with the camera's projection taken beforehand (cam.viewportProjection()).
    bool VisibleTo(const Camera& cam, const ViewportProjection& view) const;

    // Called by the render system after each frame.
    void SetVisible(bool visible);

    // The visibility pass keeps each renderer's answer with what it was made from: the
    // cameras' state (`cameras`) and the renderer's own (BoundsKey). Equal keys, same answer.
    bool CachedVisibility(std::uint64_t cameras, std::uint64_t bounds, bool& seen) const {
        if (!seenKnown_ || seenCameras_ != cameras || seenBounds_ != bounds)
            return false;
        seen = seenValue_;
        return true;
    }
    void KeepVisibility(std::uint64_t cameras, std::uint64_t bounds, bool seen) {
        seenKnown_ = true;
        seenCameras_ = cameras;
        seenBounds_ = bounds;
        seenValue_ = seen;
    }
    // A key of everything the bounds and the layer test read, or nullopt when the bounds move
    // by themselves (particles) and must be tested every pass.
    virtual std::optional<std::uint64_t> BoundsKey() const { return std::nullopt; }

private:
    // The after-frame visibility pass and the draw lists walk this index, not the scene.
    ComponentRegistry<Renderer>::Entry registryEntry_{this};
    MaterialPtr sharedMaterial_;
    bool ownsMaterial_ = false;
    bool visible_ = false;
    bool seenKnown_ = false, seenValue_ = false;
    std::uint64_t seenCameras_ = 0, seenBounds_ = 0;
};

} // namespace engine
