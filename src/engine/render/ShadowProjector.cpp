/*
 * Draws floor shadows into a byte mask by sliding caster vertices along the light onto the floor
 * plane and filling the resulting triangles. DrawTarget supplies the mesh lists, gathered by layer
 * under its two roots, and ShadowTextureRenderer reads them each time it draws. LateUpdate starts
 * a draw while the DrawTarget beside it is enabled. A dirty buffer is rebuilt first, so the mask
 * reflects the current hierarchy only after RecreateBuffer or SetBufferDirty.
 */
#include "engine/render/ShadowProjector.h"

#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TriangleFill.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DrawTarget::RecreateBuffer() {
    dirty_ = false;
    casters_.clear();
    receivers_.clear();
    const int receiverLayer = LayerMask::NameToLayer("ShadowReciever");
    // Active state is tested in DrawMask at drawing time, not here. Receivers are left out so that
    // they don't shadow themselves.
    if (Transform* t = casterRoot.get())
        for (MeshRenderer* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->layer() != receiverLayer)
                casters_.emplace_back(r);
    if (Transform* t = receiverRoot.get())
        for (MeshRenderer* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->layer() == receiverLayer)
                receivers_.emplace_back(r);
}

DrawTarget* ShadowTextureRenderer::drawTarget() const {
    return GetComponent<DrawTarget>();
}

Color ShadowTextureRenderer::PresentedColor() const {
    const ShadowProjector* p = GetComponent<ShadowProjector>();
    return p && p->material ? shadowColor * p->material->color() : shadowColor;
}

void ShadowTextureRenderer::LateUpdate() {
    DrawTarget* target = drawTarget();
    if (target && target->enabled())
        DrawMask();
}

void ShadowTextureRenderer::DrawMask() {
    DrawTarget* target = drawTarget();
    if (!target)
        return;
    if (target->bufferDirty())
        target->RecreateBuffer();
    ++masksDrawn_;
    presented_ = true;
    // The default 15 units at 8 texels each give 120 texels; the minimum of 1 keeps a tiny or
    // empty area from producing a mask without texels.
    width_ = std::max(1, static_cast<int>(std::lround(area.width * texelsPerUnit)));
    height_ = std::max(1, static_cast<int>(std::lround(area.height * texelsPerUnit)));
    // Cleared before the light is checked, so a light that casts nothing leaves an empty mask
    // instead of the previous shadows.
    mask_.assign(static_cast<std::size_t>(width_) * height_, 0);
    Vector3 l = lightDirection;
    // Written as a negation so that NaN also returns; past this point the division by -l.y is by a
    // positive number.
    if (!(l.y < -1e-4f))
        return; // a light along or above the floor casts nothing onto it
    const Matrix4 toFloor = transform()->worldToLocalMatrix();
    for (const auto& ref : target->casters()) {
        const MeshRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled())
            continue;
        const Mesh* mesh = r->mesh();
        if (!mesh)
            continue;
        const Matrix4 m = toFloor * r->transform()->localToWorldMatrix();
        const auto& vs = mesh->vertices;
        const auto& tris = mesh->triangles;
        const int n = static_cast<int>(vs.size());
        // Leftover indices that don't make up a whole triangle are ignored.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            float x[3], y[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                const int vi = tris[i + k];
                if (vi < 0 || vi >= n) {
                    ok = false;
                    break;
                }
                const Vector3 q = m.MultiplyPoint3x4(vs[vi]);
                // Along the light down to the floor plane; points below it stay where they are.
                const float s = std::max(0.0f, q.y) / -l.y;
                // With the default light and area, a vertex at height 2 and x = 1 slides by 0.45 *
                // 2 to x = 1.9, which is texel coordinate 15.2.
                x[k] = (q.x + l.x * s - area.x) * texelsPerUnit;
                y[k] = (q.z + l.z * s - area.y) * texelsPerUnit;
            }
            if (!ok)
                continue;
            // Each hit writes the same full value, so overlapping casters don't darken one
            // another.
            raster::FillTriangle(x, y, width_, height_,
                                 [this](int at, float, float, float) { mask_[at] = 255; });
        }
    }
}

} // namespace engine
