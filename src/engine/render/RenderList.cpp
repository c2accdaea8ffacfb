/*
 * Turns renderers into screen-space items for drawing and, separately, tracks which renderers are
 * in view. Build filters the renderers for each camera and hands them by type to an Add function,
 * which projects corners, completes the item through Finish and drops it if it is transparent, out
 * of depth or off screen. The survivors are sorted, and a camera that draws meshes then passes
 * them on to MeshRaster. UpdateVisibility does not use these lists: it tests the renderers' world
 * bounds against the cameras and reports changes through SetVisible.
 */
#include "engine/render/RenderList.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRaster.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {

namespace {

// Derives the bounds, rotation and mirroring from the projected corners, so these must be filled
// in first, in the order bottom-left, top-left, top-right, bottom-right.
void Finish(RenderItem& item) {
    float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
    for (auto& p : item.corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    item.rect = Rect::MinMaxRect(x0, y0, x1, y1);
    Vector2 u = item.corners[3] - item.corners[0];
    Vector2 v = item.corners[1] - item.corners[0];
    // The angle is that of the left edge against straight up: an edge pointing to (0, 1) gives 0
    // degrees, one pointing to (-1, 0) gives 90.
    item.rotation = std::atan2(-v.x, v.y) * Mathf::Rad2Deg;
    // A negative cross product means the corners run mirrored on screen, as with a negative x
    // scale. Rotation cannot express that, so it toggles flipX; a sprite already flipped comes out
    // unflipped.
    if (u.x * v.y - u.y * v.x < 0)
        item.flipX = !item.flipX;
}

bool OnScreen(const RenderItem& item, const Rect& pr) {
    // Compares bounding rectangles, and touching edges count as on screen. A rotated item may pass
    // with only its empty bounding corner inside.
    return item.rect.xMax() >= pr.xMin() && item.rect.xMin() <= pr.xMax() &&
           item.rect.yMax() >= pr.yMin() && item.rect.yMin() <= pr.yMax();
}

bool InDepth(float z, const Camera& cam) {
    return z >= cam.nearClipPlane && z <= cam.farClipPlane;
}

// Screen pixels per world unit at a view depth.
float PixelsPerUnit(const Camera& cam, float z) {
    Rect pr = cam.pixelRect();
    // Orthographic scale ignores depth: size 5 on a 1000 pixel high view gives 100 pixels per
    // unit.
    if (cam.orthographic)
        return cam.orthographicSize > 0 ? pr.height / (2 * cam.orthographicSize) : 0;
    float t = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    // In perspective the visible height grows with depth: a 90 degree field at depth 10 shows 20
    // units, so 1000 pixels give 50 per unit. At or behind the camera the result is 0, which makes
    // AddParticles drop the particle.
    return z > 0 && t > 0 ? pr.height / (2 * z * t) : 0;
}

void AddSprite(const Camera& cam, SpriteRenderer* sr, std::vector<RenderItem>& out) {
    Vector3 c[4];
    sr->WorldCorners(c);
    RenderItem item;
    item.kind = RenderItem::Kind::Sprite;
    item.object = sr->gameObject();
    item.name = sr->gameObject()->name();
    item.sprite = sr->sprite;
    item.flipX = sr->flipX;
    item.flipY = sr->flipY;
    item.color = sr->color * sr->materialColor();
    item.sortingOrder = sr->sortingOrder;
    for (int k = 0; k < 4; ++k)
        item.corners[k] = cam.WorldToScreenPoint(c[k]).xy();
    // One depth, taken at the object's position and not at its corners, serves both clipping and
    // sorting, so a tilted sprite is sorted as a whole.
    item.depth = cam.WorldToView(sr->transform()->position()).z;
    Finish(item);
    if (item.color.a > 0 && InDepth(item.depth, cam) && OnScreen(item, cam.pixelRect()))
        out.push_back(std::move(item));
}

void AddText(const Camera& cam, TextMesh* tm, std::vector<RenderItem>& out) {
    Vector2 size = tm->worldSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    Vector2 tl = tm->blockOffset();
    Matrix4 m = tm->transform()->localToWorldMatrix();
    // The block hangs down from its top-left offset, so the bottom corners subtract the height.
    // The local corners follow the order Finish relies on.
    const Vector3 local[4] = {{tl.x, tl.y - size.y, 0},
                              {tl.x, tl.y, 0},
                              {tl.x + size.x, tl.y, 0},
                              {tl.x + size.x, tl.y - size.y, 0}};
    RenderItem item;
    item.kind = RenderItem::Kind::Text;
    item.object = tm->gameObject();
    item.name = tm->gameObject()->name();
    item.color = tm->color * tm->materialColor();
    item.sortingOrder = tm->sortingOrder;
    item.font = tm->font;
    item.text = tm->Layout();
    for (int k = 0; k < 4; ++k)
        item.corners[k] = cam.WorldToScreenPoint(m.MultiplyPoint3x4(local[k])).xy();
    item.depth = cam.WorldToView(tm->transform()->position()).z;
    Finish(item);
    float fontUnitsHigh = item.text.size.y;
    float pxHigh = (item.corners[1] - item.corners[0]).magnitude();
    // The projected left edge gives the pixel height: 200 pixels for a layout 50 font units high
    // is a scale of 4. An empty height gives 0 instead of a division by zero.
    item.textScale = fontUnitsHigh > 0 ? pxHigh / fontUnitsHigh : 0;
    if (item.color.a > 0 && !item.text.lines.empty() && InDepth(item.depth, cam) &&
        OnScreen(item, cam.pixelRect()))
        out.push_back(std::move(item));
}

void AddParticles(const Camera& cam, ParticleSystemRenderer* pr, std::vector<RenderItem>& out) {
    ParticleSystem* ps = pr->system();
    if (!ps)
        return;
    Color tint = pr->materialColor();
    // The renderer's own sprite wins over the material's texture; with neither, the name stays
    // empty.
    std::string sprite = !pr->sprite.empty()    ? pr->sprite
                         : pr->sharedMaterial() ? pr->sharedMaterial()->mainTexture
                                                : std::string();
    for (const Particle& p : ps->particles()) {
        Vector3 w = ps->WorldPosition(p);
        // Only the centre is projected. The square is then built in pixels around it, so particles
        // face the camera whichever way it looks.
        Vector3 s = cam.WorldToScreenPoint(w);
        float half = ps->CurrentSize(p) * 0.5f * PixelsPerUnit(cam, s.z);
        RenderItem item;
        item.kind = RenderItem::Kind::Particle;
        item.object = pr->gameObject();
        item.name = pr->gameObject()->name();
        item.sprite = sprite;
        item.color = ps->CurrentColor(p) * tint;
        item.sortingOrder = pr->sortingOrder;
        item.depth = s.z;
        // Rotates the square's corners counter-clockwise about its centre, since screen y points
        // up.
        float a = p.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        const Vector2 local[4] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
        for (int k = 0; k < 4; ++k)
            item.corners[k] = {s.x + local[k].x * ca - local[k].y * sa,
                               s.y + local[k].x * sa + local[k].y * ca};
        Finish(item);
        if (half > 0 && item.color.a > 0 && InDepth(item.depth, cam) &&
            OnScreen(item, cam.pixelRect()))
            out.push_back(std::move(item));
    }
}

} // namespace

// Starts from an empty list, so nothing is reused between calls; a per-frame caller gains from the
// other overload.
std::vector<CameraPass> RenderList::Build() {
    std::vector<CameraPass> passes;
    Build(passes);
    return passes;
}

void RenderList::Build(std::vector<CameraPass>& passes) {
    const std::vector<Renderer*> renderers = ComponentRegistry<Renderer>::Find();
    const std::vector<Camera*> cams = Camera::allCameras();
    // Passes are matched to cameras by index alone. After a camera is added or removed a slot may
    // serve another camera, so each field is set again below.
    passes.resize(cams.size());
    for (std::size_t c = 0; c < cams.size(); ++c) {
        Camera* cam = cams[c];
        CameraPass& pass = passes[c];
        pass.items.clear(); // the list keeps its room for the next frame's items
        pass.camera = cam;
        pass.pixelRect = cam->pixelRect();
        pass.clearFlags = cam->clearFlags;
        pass.clearColor = cam->backgroundColor;
        pass.clearScreen = cam->clearScreenBeforePass;
        pass.skyTop = cam->ClearColorAt(1);
        pass.skyBottom = cam->ClearColorAt(0);
        for (Renderer* r : renderers) {
            if (!r->enabled() || r->forceRenderingOff || !cam->SeesLayer(r->gameObject()->layer()))
                continue;
            // A renderer of another type adds no item here.
            if (auto* sr = ComponentCast<SpriteRenderer>(r))
                AddSprite(*cam, sr, pass.items);
            else if (auto* tm = ComponentCast<TextMesh>(r))
                AddText(*cam, tm, pass.items);
            else if (auto* pr = ComponentCast<ParticleSystemRenderer>(r))
                AddParticles(*cam, pr, pass.items);
        }
        // Sorting order outranks depth: items with order 0 at depths 8 and 3 come before one with
        // order 1 at depth 20. The stable sort keeps full ties in registry order, which stops them
        // from swapping between frames.
        std::stable_sort(pass.items.begin(), pass.items.end(),
                         [](const RenderItem& a, const RenderItem& b) {
                             if (a.sortingOrder != b.sortingOrder)
                                 return a.sortingOrder < b.sortingOrder;
                             return a.depth > b.depth; // farther first
                         });
        // Must follow the sort, because the raster receives the item list in its drawing order.
        if (MeshRaster::DrawsMeshes(*cam)) {
            if (!pass.meshFrame)
                pass.meshFrame = std::make_shared<MeshFrame>();
            MeshRaster::Render(*cam, *pass.meshFrame, &pass.items);
        } else {
            // Drop a frame left from an earlier build, or the front end would take the camera for
            // one with meshes.
            pass.meshFrame.reset();
        }
    }
}

void RenderList::UpdateVisibility(const std::vector<Renderer*>& renderers) {
    const std::vector<Camera*> cams = Camera::allCameras();
    // One projection per camera for the whole pass. Only visibility handlers, which run when a
    // renderer's visibility flips, can move a camera or resize the screen: drop them then.
    std::vector<std::optional<ViewportProjection>> views(cams.size());
    // Everything of the cameras a renderer's answer depends on; a renderer whose own key and
    // this one match its last answer's keeps that answer without projecting anything.
    std::optional<std::uint64_t> camerasKey;
    auto camerasNow = [&] {
        // Folds the camera state into one number, where order matters because each step mixes in
        // the previous result. The count is the seed.
        std::uint64_t h = cams.size();
        auto mix = [&h](std::uint64_t v) {
            h = (h ^ v) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        };
        for (std::size_t i = 0; i < cams.size(); ++i) {
            const Camera& c = *cams[i];
            mix(reinterpret_cast<std::uintptr_t>(&c));
            // An inactive camera adds just its address, so switching it on or off changes the key
            // without a projection being made.
            if (!c.isActiveAndEnabled())
                continue;
            if (!views[i])
                views[i].emplace(c);
            mix(views[i]->key());
            // Clip planes and culling mask are mixed in separately because VisibleTo reads them
            // from the camera, not from the projection. Any further camera state used there has to
            // enter this key too, or old answers would be kept.
            mix(std::bit_cast<std::uint32_t>(c.nearClipPlane));
            mix(std::bit_cast<std::uint32_t>(c.farClipPlane));
            mix(static_cast<std::uint32_t>(c.cullingMask));
        }
        return h;
    };
    // A handler may create or destroy renderers: walk a copy.
    const std::vector<Renderer*> all = renderers;
    for (Renderer* r : all) {
        bool seen = false;
        // Inactive renderers skip the test with seen still false, so one that was visible is
        // turned invisible below.
        if (r->isActiveAndEnabled()) {
            const std::optional<std::uint64_t> bounds = r->BoundsKey();
            // Computed on first need and shared by the renderers that follow, until a flip clears
            // it. Without a bounds key there is no caching and the cameras are asked directly.
            if (bounds && !camerasKey)
                camerasKey = camerasNow();
            if (!bounds || !r->CachedVisibility(*camerasKey, *bounds, seen)) {
                // One camera that sees it is enough, so the search stops there and later cameras
                // may never be projected.
                for (std::size_t i = 0; i < cams.size() && !seen; ++i) {
                    const Camera& c = *cams[i];
                    if (!c.isActiveAndEnabled())
                        continue;
                    if (!views[i])
                        views[i].emplace(c);
                    seen = r->VisibleTo(c, *views[i]);
                }
                if (bounds)
                    r->KeepVisibility(*camerasKey, *bounds, seen);
            }
        }
        // The answer is stored before this point because handlers may change the cameras it was
        // based on. Each flip costs at most one new projection per camera: two flips among 100
        // renderers mean no more than three each.
        if (r->isVisible() != seen) {
            r->SetVisible(seen);
            std::fill(views.begin(), views.end(), std::nullopt);
            camerasKey.reset();
        }
    }
}

} // namespace engine
