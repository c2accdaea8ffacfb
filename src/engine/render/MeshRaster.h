#pragma once
// The depth-buffered picture of one camera: its lit, back-face-culled mesh triangles, the
// shadows on their receivers, its world sprites and particles as depth-tested quads, and the
// mesh outlines, rasterised at the camera's pixel size into colour, depth and object-id
// buffers. Per-triangle sorting cannot draw rooms seen from any angle (the far floor triangle
// sorts in front of a chair near the back corner); a depth buffer can.
//
//   MeshFrame f = MeshRaster::Render(*camera);
//   const GameObject* seen = f.ObjectAt({120, 340});   // what the picture shows there
//
// Surfaces that share a plane are ordered by MeshRenderer::depthPriority with a small bias
// (orthographic depth is linear, so one bias holds everywhere). Sprites take their texels from
// SpriteCatalog's texel lookup (none installed: the full quad in the sprite's tint); translucent
// ones blend and do not write depth.
#include "engine/Math.h"
#include "engine/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class GameObject;

struct MeshFrame {
    int width = 0, height = 0;
    Rect pixelRect; // the screen pixels the buffers cover (origin bottom-left)
    // Rows from the top of pixelRect. Colour is packed 0xRRGGBBAA.
    std::vector<std::uint32_t> color;
    std::vector<float> depth;      // view distance; +inf where nothing was drawn
    std::vector<std::uint32_t> id; // 0: nothing, else 1 + index into objects
    std::vector<const GameObject*> objects;

    // At a screen point (pixels, origin bottom-left); null / clear colour outside.
    const GameObject* ObjectAt(Vector2 screen) const;
    Color ColorAt(Vector2 screen) const;
    float DepthAt(Vector2 screen) const;
    // Index into the buffers, or -1 outside.
    int IndexOf(Vector2 screen) const;
};

class MeshRaster {
public:
    // World-units bias per priority step.
    static constexpr float kDepthBias = 0.01f;

    // True when an enabled mesh renderer on an active object sits on a layer the camera sees.
    static bool DrawsMeshes(const Camera& cam);
    static MeshFrame Render(const Camera& cam);
    // Into `out`, reusing its buffers. `items` (the camera's pass list, sorted) gives the
    // sprites and particles to draw as quads; they are removed from it, text stays.
    static void Render(const Camera& cam, MeshFrame& out, std::vector<RenderItem>* items);

    static std::uint32_t Pack(Color c);
    static Color Unpack(std::uint32_t c);
};

} // namespace engine
