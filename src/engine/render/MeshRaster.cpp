/*
 * Draws a camera's view of the meshes in software into colour, depth and object id buffers. Render
 * sizes and clears the buffers, then runs meshes, quads and outlines in that order, because quads
 * test against mesh depth and outlines read the finished ids. A Pass carries the camera, its
 * projection, the light and the id table through these steps. Ids are positions in the frame's
 * object list plus one, so they mean something only together with their own frame. The MeshFrame
 * lookups then map screen points to pixels of these buffers.
 */
#include "engine/render/MeshRaster.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshOutline.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowProjector.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TriangleFill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

// The depth of an empty pixel: any finite depth is nearer, so the first surface to arrive is
// drawn.
constexpr float kFar = std::numeric_limits<float>::infinity();

// A triangle in buffer pixels (x right, y down from the top of the pass).
struct ScreenTri {
    // z is the distance in front of the camera in world units, not a 0..1 depth.
    float x[3], y[3], z[3];
};

template <class F> void Fill(const ScreenTri& t, int w, int h, F&& fn) {
    raster::FillTriangle(t.x, t.y, w, h, std::forward<F>(fn));
}

Color Blend(Color under, Color over) {
    // Alpha keeps the larger of the two, so an opaque pixel stays opaque under a translucent
    // colour. White at alpha 0.5 over opaque black gives grey 0.5 with alpha 1.
    const float a = Mathf::Clamp01(over.a);
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a,
            under.b + (over.b - under.b) * a, std::max(under.a, a)};
}

// Holds references to the camera and the frame, so it must not outlive the Render call that makes
// it.
struct Pass {
    const Camera& cam;
    ViewportProjection view;
    MeshFrame& f;
    const DirectionalLight* light;
    std::unordered_map<const GameObject*, std::uint32_t> ids;

    std::uint32_t IdOf(const GameObject* go) {
        auto [it, added] = ids.emplace(go, 0);
        if (added) {
            f.objects.push_back(go);
            // The size after the push is the id: the first object gets 1 and is found again at
            // objects[0], which leaves 0 for pixels without an object.
            it->second = static_cast<std::uint32_t>(f.objects.size());
        }
        return it->second;
    }
    bool ToScreen(Vector3 world, float& x, float& y, float& z) const {
        const Vector3 v = view.WorldToViewportPoint(world);
        x = v.x * f.width;
        // Viewport y grows upward and buffer rows downward: in a pass 100 high, 0.75 lands on row
        // 25.
        y = (1 - v.y) * f.height;
        z = v.z;
        return std::isfinite(x) && std::isfinite(y);
    }
};

// Projects the renderer's front faces; fn(tri, worldA, worldB, worldC, localNormal, worldNormal,
// vertex indices) for each.
template <class F> void ForEachFrontFace(Pass& p, const MeshRenderer& r, F&& fn) {
    const Mesh* mesh = r.mesh();
    if (!mesh)
        return;
    const Matrix4& m = r.transform()->localToWorldMatrix();
    const auto& vs = mesh->vertices;
    const auto& tris = mesh->triangles;
    const float nearZ = p.cam.nearClipPlane, farZ = p.cam.farClipPlane;
    // An incomplete triple at the end of the index list is left out.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
        const int n = static_cast<int>(vs.size());
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n)
            continue; // a bad index draws nothing rather than reading past the mesh
        const Vector3 w[3] = {m.MultiplyPoint3x4(vs[ia]), m.MultiplyPoint3x4(vs[ib]),
                              m.MultiplyPoint3x4(vs[ic])};
        ScreenTri t;
        bool ok = true;
        for (int k = 0; k < 3; ++k)
            ok = p.ToScreen(w[k], t.x[k], t.y[k], t.z[k]) && ok;
        if (!ok)
            continue;
        // Drops only triangles wholly nearer than the near plane or wholly beyond the far one. For
        // those that cross a plane, DrawMeshes tests the depth of each pixel.
        if (std::max({t.z[0], t.z[1], t.z[2]}) < nearZ || std::min({t.z[0], t.z[1], t.z[2]}) > farZ)
            continue;
        // y runs down in the buffer: a front face (normal toward the camera) has positive area.
        const float area =
            (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
        // Corners (0, 0), (10, 0) and (0, 10) run clockwise on screen and give 100, a front face.
        // An edge-on triangle gives 0 and goes the way of the back faces.
        if (area <= 0)
            continue;
        const Vector3 ln = Vector3::Cross(vs[ib] - vs[ia], vs[ic] - vs[ia]);
        // Taken from the world corners, so uneven scaling needs no inverse transpose. Shade needs
        // unit length here, while the local normal is passed on with its length as it is.
        const Vector3 wn = Vector3::Cross(w[1] - w[0], w[2] - w[0]).normalized();
        const int idx[3] = {ia, ib, ic};
        fn(t, w, ln, wn, idx);
    }
}

void DrawMeshes(Pass& p, const std::vector<MeshRenderer*>& renderers) {
    MeshFrame& f = p.f;
    // Maps each receiving mesh to its shadow before drawing starts. emplace keeps an existing
    // entry, so a mesh listed by two shadows shows the one found first.
    std::unordered_map<const MeshRenderer*, const ShadowTextureRenderer*> receiverOf;
    const int receiverLayer = LayerMask::NameToLayer("ShadowReciever");
    if (receiverLayer >= 0)
        for (ShadowTextureRenderer* s : ComponentRegistry<ShadowTextureRenderer>::Find())
            if (s->presented() && !s->mask().empty())
                if (DrawTarget* d = s->drawTarget())
                    for (const auto& r : d->receivers())
                        if (r)
                            receiverOf.emplace(r.get(), s);
    for (const MeshRenderer* r : renderers) {
        const std::uint32_t id = p.IdOf(r->gameObject());
        const Material* mat = r->sharedMaterial().get();
        const bool faces = MeshRenderer::UsesFaceColors(mat);
        const Color tint = r->materialColor();
        // Subtracted from the depths below, so a positive bias makes the mesh count as nearer
        // without moving it on screen.
        const float bias = static_cast<int>(r->depthPriority) * MeshRaster::kDepthBias;
        const Mesh* mesh = r->mesh();
        const ShadowTextureRenderer* shadow = nullptr;
        Matrix4 toFloor;
        Color shadowColor;
        if (r->gameObject()->layer() == receiverLayer) {
            auto it = receiverOf.find(r);
            if (it != receiverOf.end()) {
                shadow = it->second;
                // Takes world points into the shadow's own space, whose x and z are what
                // CoverageAt is asked with.
                toFloor = shadow->transform()->worldToLocalMatrix();
                shadowColor = shadow->PresentedColor();
            }
        }
        ForEachFrontFace(
            p, *r,
            [&](const ScreenTri& t, const Vector3* w, Vector3 ln, Vector3 wn, const int* idx) {
                Color c[3];
                if (faces) {
                    // Chosen by the local normal, so the colours turn with the object, and the
                    // light is left out.
                    c[0] = c[1] = c[2] = MeshRenderer::FaceColor(*mat, ln) * tint;
                } else {
                    // Without a light the factor is 1 and the vertex colours show as they are.
                    const float s = p.light ? p.light->Shade(wn) : 1.0f;
                    for (int k = 0; k < 3; ++k) {
                        Color v = mesh->ColorAt(idx[k]) * tint;
                        c[k] = {v.r * s, v.g * s, v.b * s, v.a};
                    }
                }
                // The corners go to shadow space once per triangle; a pixel then costs a weighted
                // sum instead of a matrix product.
                Vector3 fl[3];
                if (shadow)
                    for (int k = 0; k < 3; ++k)
                        fl[k] = toFloor.MultiplyPoint3x4(w[k]);
                // Builders colour a face flat: pack it once instead of per pixel.
                const bool flat = !shadow && c[0] == c[1] && c[1] == c[2];
                const std::uint32_t packed = MeshRaster::Pack(c[0].WithAlpha(1));
                // The near limit moves with the bias, or faces just past the near plane would be
                // lost. With near 0.3 and bias 0.1, a face at 0.35 gets z = 0.25 and still passes
                // the limit of 0.2.
                const float nearZ = p.cam.nearClipPlane - bias, farZ = p.cam.farClipPlane;
                Fill(t, f.width, f.height, [&](int i, float b0, float b1, float b2) {
                    const float z = t.z[0] * b0 + t.z[1] * b1 + t.z[2] * b2 - bias;
                    // The negated comparison also turns away a NaN depth. At equal depth the mesh
                    // drawn earlier stays.
                    if (!(z < f.depth[i]) || z < nearZ || z > farZ)
                        return;
                    f.depth[i] = z;
                    f.id[i] = id;
                    if (flat) {
                        f.color[i] = packed;
                        return;
                    }
                    Color col = c[0] * b0 + c[1] * b1 + c[2] * b2;
                    if (shadow) {
                        const Vector3 q = fl[0] * b0 + fl[1] * b1 + fl[2] * b2;
                        const float cover = shadow->CoverageAt(q.x, q.z);
                        // Partial coverage thins the shadow: a shadow alpha of 0.6 at cover 0.5
                        // blends in at 0.3.
                        if (cover > 0)
                            col = Blend(col, shadowColor.WithAlpha(shadowColor.a * cover));
                    }
                    // Mesh pixels are written opaque whatever their colour's alpha, the same as
                    // the packed flat colour.
                    col.a = 1;
                    f.color[i] = MeshRaster::Pack(col);
                });
            });
    }
}

// Sprites and particles of the pass list as depth-tested quads; text stays in the list.
void DrawQuads(Pass& p, std::vector<RenderItem>& items) {
    MeshFrame& f = p.f;
    const SpriteCatalog& catalog = SpriteCatalog::Current();
    const Rect pr = f.pixelRect;
    // Compacts the list in place: text items slide forward in their order, and the erase at the
    // end drops the quads, drawn or skipped.
    auto keep = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it) {
        RenderItem& item = *it;
        if (item.kind == RenderItem::Kind::Text) {
            // Keeps an item from being moved onto itself, which could empty it.
            if (keep != it)
                *keep = std::move(item);
            ++keep;
            continue;
        }
        // Corners 0 (bottom-left), 1 (top-left), 3 (bottom-right) span the quad.
        float d[4] = {item.depth, item.depth, item.depth, item.depth};
        // A sprite with an object gets a view depth per corner, so a tilted one can pass partly
        // behind a mesh. Other quads lie flat at the item's single depth.
        if (item.kind == RenderItem::Kind::Sprite && item.object)
            if (const auto* sr = item.object->GetComponent<SpriteRenderer>()) {
                Vector3 wc[4];
                sr->WorldCorners(wc);
                for (int k = 0; k < 4; ++k)
                    d[k] = p.cam.WorldToView(wc[k]).z;
                const float bias = static_cast<int>(sr->depthPriority) * MeshRaster::kDepthBias;
                for (float& v : d)
                    v -= bias;
            }
        // Item corners are screen pixels from the bottom-left; these two turn them into buffer
        // pixels, with y down from the top of the pass.
        auto px = [&](int k) { return item.corners[k].x - pr.x; };
        auto py = [&](int k) { return pr.y + pr.height - item.corners[k].y; };
        const float ox = px(0), oy = py(0);
        const float ux = px(3) - ox, uy = py(3) - oy, vx = px(1) - ox, vy = py(1) - oy;
        const float det = ux * vy - uy * vx;
        // Zero means the quad is edge-on or empty. A negative value is fine, since u and v are
        // divided by it and quads have no back side here.
        if (det == 0 || !std::isfinite(det))
            continue;
        const float x0f = std::min({ox, px(1), px(2), px(3)}),
                    x1f = std::max({ox, px(1), px(2), px(3)});
        const float y0f = std::min({oy, py(1), py(2), py(3)}),
                    y1f = std::max({oy, py(1), py(2), py(3)});
        const int x0 = std::max(0, static_cast<int>(std::floor(x0f)));
        const int x1 = std::min(f.width - 1, static_cast<int>(std::ceil(x1f)));
        const int y0 = std::max(0, static_cast<int>(std::floor(y0f)));
        const int y1 = std::min(f.height - 1, static_cast<int>(std::ceil(y1f)));
        // A quad without an object writes id 0, so ObjectAt finds nothing there and outlines pass
        // it over.
        const std::uint32_t id = item.object ? p.IdOf(item.object) : 0;
        const std::optional<TexelView> texels = catalog.Texels(item.sprite);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float cx = x + 0.5f - ox, cy = y + 0.5f - oy;
                // Solves the pixel centre for u along the bottom edge and v up the left one. For a
                // quad 10 wide and 20 high, a point 5 right of and 10 above the first corner gives
                // det = -200 and u = v = 0.5.
                const float u = (cx * vy - cy * vx) / det, v = (ux * cy - uy * cx) / det;
                if (u < 0 || u > 1 || v < 0 || v > 1)
                    continue;
                const int i = y * f.width + x;
                // Three corners fix the plane of the quad, so d[2] is not needed.
                const float z = d[0] + u * (d[3] - d[0]) + v * (d[1] - d[0]);
                if (!(z < f.depth[i]) || z < p.cam.nearClipPlane || z > p.cam.farClipPlane)
                    continue;
                Color c = item.color;
                if (texels)
                    c = c * texels->At({item.flipX ? 1 - u : u, item.flipY ? 1 - v : v});
                // Fully transparent texels leave depth and id alone too, so things behind them can
                // still be drawn and picked.
                if (c.a <= 0)
                    continue;
                if (c.a >= 1) {
                    f.color[i] = MeshRaster::Pack(c);
                    f.depth[i] = z;
                    f.id[i] = id;
                } else {
                    // A translucent pixel changes the colour only: it still belongs to the object
                    // behind it, and later quads are tested against that object's depth.
                    // Overlapping translucent quads therefore blend in list order.
                    f.color[i] = MeshRaster::Pack(Blend(MeshRaster::Unpack(f.color[i]), c));
                }
            }
    }
    items.erase(keep, items.end());
}

// Square dilation of `in` by r pixels (separable).
std::vector<std::uint8_t> Dilate(const std::vector<std::uint8_t>& in, int w, int h, int r) {
    std::vector<std::uint8_t> row(in.size()), out(in.size());
    for (int y = 0; y < h; ++y) {
        // Far enough below the real positions that a row with nothing covered yet fails the test
        // below.
        int last = -1000000; // last covered x seen
        // Runs r past the edge because the answer for a pixel is known only once its window's far
        // end has been read.
        for (int x = 0; x < w + r; ++x) {
            if (x < w && in[y * w + x])
                last = x;
            // With r = 2 and only x = 5 covered, pixels 3 to 7 are set: at 7 the last covered x is
            // 5, which still reaches 7 - 2, and at 8 it no longer does.
            const int at = x - r;
            if (at >= 0 && at < w) {
                // covered within [at - r, at + r]: the last covered x up to at + r
                row[y * w + at] = (last >= at - r) ? 1 : 0;
            }
        }
    }
    for (int x = 0; x < w; ++x) {
        // The column pass reads the widened rows rather than the input, which fills the corners of
        // the square. The cost does not grow with r squared.
        int last = -1000000;
        for (int y = 0; y < h + r; ++y) {
            if (y < h && row[y * w + x])
                last = y;
            const int at = y - r;
            if (at >= 0 && at < h)
                out[at * w + x] = (last >= at - r) ? 1 : 0;
        }
    }
    return out;
}

// For each enabled outline, marks the pixels its object tree owns, adds the hidden parts if the
// mode asks for them, grows that mask and paints the ring the growth added.
void DrawOutlines(Pass& p, const std::vector<MeshRenderer*>& renderers) {
    MeshFrame& f = p.f;
    const std::size_t n = f.color.size();
    for (MeshOutline* o : ComponentRegistry<MeshOutline>::Find()) {
        if (!o->enabled() || o->outlineWidth <= 0)
            continue;
        const Transform* root = o->transform();
        // One flag per id. Slot 0 stays 0, so pixels without an object are not taken as owned.
        std::vector<std::uint8_t> owned(f.objects.size() + 1, 0);
        for (std::size_t k = 0; k < f.objects.size(); ++k)
            owned[k + 1] = f.objects[k]->transform()->IsChildOf(root) ? 1 : 0;
        std::vector<std::uint8_t> cover(n, 0), hidden;
        bool any = false;
        for (std::size_t i = 0; i < n; ++i)
            if (owned[f.id[i]]) {
                cover[i] = 1;
                any = true;
            }
        if (o->mode == MeshOutline::Mode::OutlineAndSilhouette) {
            hidden.assign(n, 0);
            for (const MeshRenderer* r : renderers) {
                if (!r->transform()->IsChildOf(root))
                    continue;
                // Fills the faces again without a depth test: a pixel they reach that the tree
                // does not own in the id buffer counts as hidden.
                ForEachFrontFace(
                    p, *r, [&](const ScreenTri& t, const Vector3*, Vector3, Vector3, const int*) {
                        Fill(t, f.width, f.height, [&](int i, float, float, float) {
                            if (!cover[i]) {
                                hidden[i] = 1;
                                any = true;
                            }
                        });
                    });
            }
            // Tinting waits until the faces are all collected, so overlapping ones tint a pixel
            // once. Adding the pixels to cover makes the outline run around the whole shape and
            // not along the edge of what hides it.
            for (std::size_t i = 0; i < n; ++i)
                if (hidden[i]) {
                    cover[i] = 1;
                    f.color[i] = MeshRaster::Pack(
                        Blend(MeshRaster::Unpack(f.color[i]),
                              o->outlineColor.WithAlpha(0.5f * o->outlineColor.a)));
                }
        }
        if (!any)
            continue;
        // Rounds to whole pixels but keeps at least one, so a width of 0.4 still shows.
        const int r = std::max(1, static_cast<int>(std::lround(o->outlineWidth)));
        const std::vector<std::uint8_t> grown = Dilate(cover, f.width, f.height, r);
        // The ring is painted without a depth test, so it also shows over nearer objects. Depth
        // and id stay as they were, and picking on the ring finds what lies under it.
        for (std::size_t i = 0; i < n; ++i)
            if (grown[i] && !cover[i])
                f.color[i] =
                    MeshRaster::Pack(Blend(MeshRaster::Unpack(f.color[i]), o->outlineColor));
    }
}

// Collected once per pass, as DrawMeshes and DrawOutlines walk the same list.
std::vector<MeshRenderer*> SeenMeshes(const Camera& cam, const ViewportProjection& view) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : ComponentRegistry<MeshRenderer>::Find())
        if (r->enabled() && !r->forceRenderingOff && r->VisibleTo(cam, view))
            out.push_back(r);
    return out;
}

} // namespace

std::uint32_t MeshRaster::Pack(Color c) {
    // Rounds by adding a half: lround costs a library call per pixel.
    auto b = [](float v) { return static_cast<std::uint32_t>(Mathf::Clamp01(v) * 255 + 0.5f); };
    // Red sits in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF. The clamp
    // keeps light factors above 1 from spilling into the next channel.
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

Color MeshRaster::Unpack(std::uint32_t c) {
    return Color::FromBytes((c >> 24) & 255, (c >> 16) & 255, (c >> 8) & 255, c & 255);
}

bool MeshRaster::DrawsMeshes(const Camera& cam) {
    bool found = false;
    if (auto* reg = ComponentRegistry<MeshRenderer>::Current())
        reg->ForEach([&](MeshRenderer* r) {
            // Asks only about enabled state and layer, not forceRenderingOff or VisibleTo, so a
            // true answer can still lead to a pass without meshes.
            found = r->enabled() && cam.SeesLayer(r->gameObject()->layer());
            return !found;
        });
    return found;
}

MeshFrame MeshRaster::Render(const Camera& cam) {
    MeshFrame f;
    // Without an item list the quad step is skipped, so sprites and particles do not appear in
    // this frame.
    Render(cam, f, nullptr);
    return f;
}

void MeshRaster::Render(const Camera& cam, MeshFrame& f, std::vector<RenderItem>* items) {
    f.pixelRect = cam.pixelRect();
    f.width = std::max(0, static_cast<int>(std::lround(f.pixelRect.width)));
    f.height = std::max(0, static_cast<int>(std::lround(f.pixelRect.height)));
    const std::size_t n = static_cast<std::size_t>(f.width) * f.height;
    if (cam.clearFlags == Camera::ClearFlags::Sky) {
        f.color.resize(n);
        for (int y = 0; y < f.height; ++y) {
            // Row 0 is the top: five rows get 1, 0.75, 0.5, 0.25 and 0. A single row would divide
            // by zero and takes the bottom colour instead.
            const float up = f.height > 1 ? 1.0f - static_cast<float>(y) / (f.height - 1) : 0.0f;
            const std::uint32_t c = Pack(cam.ClearColorAt(up));
            std::fill_n(f.color.begin() + static_cast<std::ptrdiff_t>(y) * f.width, f.width, c);
        }
    } else {
        // Cameras that do not clear opaquely start from Color::clear() rather than their
        // background colour.
        const Color clear = cam.ClearsOpaque() ? cam.backgroundColor.WithAlpha(1) : Color::clear();
        f.color.assign(n, Pack(clear));
    }
    f.depth.assign(n, kFar);
    f.id.assign(n, 0);
    f.objects.clear();
    // An empty viewport leaves the item list as it came, quads included.
    if (n == 0)
        return;
    Pass p{cam, cam.viewportProjection(), f, DirectionalLight::main(), {}};
    const std::vector<MeshRenderer*> seen = SeenMeshes(cam, p.view);
    DrawMeshes(p, seen);
    if (items)
        DrawQuads(p, *items);
    DrawOutlines(p, seen);
}

int MeshFrame::IndexOf(Vector2 s) const {
    // Floor before the cast matters: a plain cast would turn -0.5 into column 0 and accept a point
    // left of the pass.
    const int x = static_cast<int>(std::floor(s.x - pixelRect.x));
    // In a pass at y = 0 and 100 high, a point at 99.5 falls on row 0 and one at 0.5 on row 99.
    const int y = static_cast<int>(std::floor(pixelRect.y + pixelRect.height - s.y));
    if (x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    return y * width + x;
}

const GameObject* MeshFrame::ObjectAt(Vector2 s) const {
    const int i = IndexOf(s);
    if (i < 0 || id[i] == 0)
        return nullptr;
    // This is the plain pointer stored during the pass, so it is valid only while that object
    // lives.
    return objects[id[i] - 1];
}

Color MeshFrame::ColorAt(Vector2 s) const {
    const int i = IndexOf(s);
    return i < 0 ? Color::clear() : MeshRaster::Unpack(color[i]);
}

float MeshFrame::DepthAt(Vector2 s) const {
    const int i = IndexOf(s);
    // Outside the pass the answer is infinity, the same as for a pixel where nothing was drawn.
    return i < 0 ? kFar : depth[i];
}

} // namespace engine
