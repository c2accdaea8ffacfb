#pragma once
// Projected floor shadows, redrawn only on request.
//
// A ShadowTextureRenderer sits on an object whose local y = 0 plane is a floor. In every frame
// in which both it and the DrawTarget beside it are enabled, it rasterises the DrawTarget's
// meshes along its light (a direction in the floor's own axes, so a turned tower keeps kept
// masks right) into a coverage mask in the floor's plane. The mask is kept while the renderer is
// switched off; mesh passes draw it every frame, in the renderer's shadow colour, on the
// receivers: the meshes on the layer "ShadowReciever" under the DrawTarget's receiver root.
//
//   auto* tex = floor->AddComponent<ShadowTextureRenderer>();
//   auto* target = floor->AddComponent<DrawTarget>();
//   target->casterRoot = furnitureParent; target->receiverRoot = room;
//   target->RecreateBuffer();           // after furniture is added or removed
//   tex->SetEnabled(true); target->SetEnabled(true);   // this frame's LateUpdate redraws
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;

// Holds the projector's material (its "_Color" tints the shadow colour).
class ShadowProjector : public Component {
public:
    MaterialPtr material;
};

class DrawTarget : public Component {
public:
    Ref<Transform> casterRoot;   // meshes under it cast (receivers excluded)
    Ref<Transform> receiverRoot; // meshes under it on "ShadowReciever" receive

    // Collects the casters and receivers now under the roots (the drawing buffer).
    void RecreateBuffer();
    // The buffer is rebuilt before the next mask is drawn.
    void SetBufferDirty() { dirty_ = true; }
    bool bufferDirty() const { return dirty_; }
    const std::vector<Ref<MeshRenderer>>& casters() const { return casters_; }
    const std::vector<Ref<MeshRenderer>>& receivers() const { return receivers_; }

private:
    std::vector<Ref<MeshRenderer>> casters_, receivers_;
    bool dirty_ = true;
};

class ShadowTextureRenderer : public Component {
public:
    // Light direction in the floor's local axes; it must point down (y < 0).
    Vector3 lightDirection{0.45f, -1.0f, 0.3f};
    // Area of the floor plane the mask covers (local x, z) and its texels per unit.
    Rect area{0, 0, 15, 15};
    float texelsPerUnit = 8;
    Color shadowColor{0, 0, 0, 0.35f};

    // Coverage 0..255 of the kept mask, row-major over the area (row = z).
    const std::vector<std::uint8_t>& mask() const { return mask_; }
    int maskWidth() const { return width_; }
    int maskHeight() const { return height_; }
    // Masks drawn so far (a standing room draws none).
    std::uint64_t masksDrawn() const { return masksDrawn_; }
    // Coverage 0..1 at a floor-local point (asked for every receiver pixel: kept inline).
    float CoverageAt(float localX, float localZ) const {
        const float u = (localX - area.x) * texelsPerUnit, v = (localZ - area.y) * texelsPerUnit;
        if (!(u >= 0 && v >= 0 && u < static_cast<float>(width_) &&
              v < static_cast<float>(height_)))
            return 0;
        return mask_[static_cast<int>(v) * width_ + static_cast<int>(u)] * (1.0f / 255);
    }
    // The colour the receivers take: shadowColor tinted by the projector's material.
    Color PresentedColor() const;
    // Shows the kept mask (a renderer presents nothing before its first PostRender or draw).
    void PostRender() { presented_ = true; }
    bool presented() const { return presented_; }
    DrawTarget* drawTarget() const;
    // Rasterises the mask now (LateUpdate calls it in frames with both parts enabled).
    void DrawMask();

protected:
    void LateUpdate() override;

private:
    ComponentRegistry<ShadowTextureRenderer>::Entry registryEntry_{this};
    std::vector<std::uint8_t> mask_;
    int width_ = 0, height_ = 0;
    std::uint64_t masksDrawn_ = 0;
    bool presented_ = false;
};

} // namespace engine
