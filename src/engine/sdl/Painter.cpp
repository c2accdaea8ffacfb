/*
 * Draws one picture with SDL: black everywhere, then the camera passes in order, then the
 * interface on top. Paint first stores the letterbox and the scale from game screen to output,
 * which the other drawing methods rely on, so they work only within a Paint call. Corners are
 * converted to output pixels and reduced by FrameOf to an origin, two axes and a size. Pieces that
 * are rotated rectangles go through DrawPiece, while skewed quads and radial fills become
 * triangles. Sprites and texts come from the texture bank; the painter itself owns just the
 * textures holding rendered mesh frames.
 */
#include "engine/sdl/Painter.h"

#include "engine/GameObject.h"
#include "engine/render/MeshRaster.h"
#include "engine/sdl/TextureBank.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// Clamped before scaling, so colours outside 0..1 cannot wrap around; 0.5 gives 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// SDL keeps these values on the texture until they are set again, so a texture drawn repeatedly
// needs them set before each copy.
void Modulate(SDL_Texture* tex, Color c) {
    SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(tex, Byte(c.a));
}

float Len(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Screen pixels per canvas unit of the canvas an interface item belongs to.
float CanvasScale(const UiDrawItem& item) {
    // Without an object, graphic or canvas the factor is 1, and sliced borders then scale with the
    // output alone.
    if (!item.object) {
        return 1.0f;
    }
    auto* go = const_cast<GameObject*>(item.object);
    if (Graphic* g = go->GetComponent<Graphic>()) {
        if (Canvas* canvas = g->canvas()) {
            return canvas->scaleFactor();
        }
    }
    return 1.0f;
}

} // namespace

// Corners (10,50), (10,20), (110,20), (110,50) give origin (10,20), width 100, height 30, ex
// (1,0), ey (0,1) and angle 0. Swapping left and right turns ex into (-1,0): the cross product
// becomes negative, so the frame counts as mirrored, with angle 180.
Painter::Frame Painter::FrameOf(const std::array<Vector2, 4>& c) {
    // Corners: bottom-left, top-left, top-right, bottom-right (output pixels, y down).
    Frame f;
    f.origin = c[1];
    const Vector2 top = c[2] - c[1];
    const Vector2 left = c[0] - c[1];
    f.width = Len(top);
    f.height = Len(left);
    // A collapsed edge has no direction, so a unit axis stands in for it and nothing is divided by
    // zero.
    f.ex = f.width > 0 ? top / f.width : Vector2{1, 0};
    f.ey = f.height > 0 ? left / f.height : Vector2{f.ex.y * -1.0f, f.ex.x};
    // The replacement is ex turned a quarter, which makes the cross product 1, so a flat frame
    // never counts as mirrored.
    if (f.height <= 0) {
        f.ey = {-f.ex.y, f.ex.x};
    }
    const float cross = f.ex.x * f.ey.y - f.ex.y * f.ey.x;
    f.mirrored = cross < 0;
    // The dot product of two unit axes is the cosine of their angle; 0.02 allows about one degree
    // away from a right angle before the quad is treated as skewed.
    f.skewed = std::fabs(Vector2::Dot(f.ex, f.ey)) > 0.02f;
    f.angle = std::atan2(f.ex.y, f.ex.x) * kRadToDeg;
    return f;
}

// Scales and turns y over. With the box at (100,0), a screen 1920 high and both scales 0.5, the
// point (540,960) lands on (370,480).
Vector2 Painter::ToOutput(Vector2 s) const {
    return {box_.x + s.x * kx_, box_.y + (screen_.y - s.y) * ky_};
}

std::array<Vector2, 4> Painter::ToOutput(const std::array<Vector2, 4>& corners) const {
    return {ToOutput(corners[0]), ToOutput(corners[1]), ToOutput(corners[2]), ToOutput(corners[3])};
}

// Null clips to the whole game area, so nothing spills onto the bars. A given rect is cut to that
// area and rounded outwards: 10.4 to 20.2 covers pixels 10 up to 21, which keeps partly covered
// edge pixels.
void Painter::SetClip(const Rect* screenClip) {
    SDL_Rect clip{box_.x, box_.y, box_.w, box_.h};
    if (screenClip) {
        // The top-left output corner comes from yMax because screen y runs upwards.
        const Vector2 a = ToOutput({screenClip->xMin(), screenClip->yMax()});
        const Vector2 b = ToOutput({screenClip->xMax(), screenClip->yMin()});
        const int x0 = std::max(clip.x, static_cast<int>(std::floor(a.x)));
        const int y0 = std::max(clip.y, static_cast<int>(std::floor(a.y)));
        const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(b.x)));
        const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(b.y)));
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (clip.w == 0 || clip.h == 0) {
            // An empty clip rect means "no clipping" to SDL; clip to one pixel off-screen.
            clip = {-2, -2, 1, 1};
        }
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Painter::Paint(const Letterbox& box, Vector2 screenSize, const std::vector<CameraPass>& passes,
                    const std::vector<UiDrawItem>& ui, const Caret& caret) {
    box_ = box;
    // At least one pixel each way, so the divisions below hold for an empty screen size.
    screen_ = {std::max(1.0f, screenSize.x), std::max(1.0f, screenSize.y)};
    kx_ = box.w / screen_.x;
    ky_ = box.h / screen_.y;

    SDL_RenderSetClipRect(renderer_, nullptr);
    // Blending is off for the clear and on again for the rest; FillFrame counts on it for
    // translucent colours.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (std::size_t i = 0; i < passes.size(); ++i) {
        // The index doubles as the texture slot, so a camera that keeps its place in the list can
        // reuse its texture from one picture to the next.
        DrawPass(i, passes[i]);
    }
    for (const UiDrawItem& item : ui) {
        DrawUi(item, caret);
    }
    // Whatever is drawn with this renderer afterwards is not cut by the last item's clip.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// The painter has to go before its renderer, since SDL destroys a renderer's textures along with
// it and these pointers would be left dangling.
Painter::~Painter() {
    for (FrameTexture& f : frames_) {
        if (f.texture) {
            SDL_DestroyTexture(f.texture);
        }
    }
}

// Uploads a rendered mesh picture into the slot's texture and draws it over the frame's pixel
// rect. An empty frame draws nothing.
void Painter::DrawMeshFrame(std::size_t slot, const MeshFrame& frame, bool opaque) {
    if (frame.width <= 0 || frame.height <= 0) {
        return;
    }
    if (slot >= frames_.size()) {
        frames_.resize(slot + 1);
    }
    FrameTexture& t = frames_[slot];
    // The texture is rebuilt just when there is none or the size changed. A failed creation leaves
    // null here, so the next call tries again.
    if (!t.texture || t.width != frame.width || t.height != frame.height) {
        if (t.texture) {
            SDL_DestroyTexture(t.texture);
        }
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        t.width = frame.width;
        t.height = frame.height;
    }
    if (!t.texture) {
        return;
    }
    // The pitch of width * 4 means that the colour rows must be packed at four bytes per pixel.
    SDL_UpdateTexture(t.texture, nullptr, frame.color.data(), frame.width * 4);
    // An opaque picture needs no blending, which the software renderer does far more slowly.
    SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The copy is stretched to the pixel rect, so the frame may have a lower resolution than the
    // output.
    const Vector2 a = ToOutput({frame.pixelRect.xMin(), frame.pixelRect.yMax()});
    const Vector2 b = ToOutput({frame.pixelRect.xMax(), frame.pixelRect.yMin()});
    const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
}

// Replaces what is there: alpha is forced to 1 and blending is off for the fill. It must be
// switched back on at the end, as the later translucent fills depend on it.
void Painter::FillScreenRect(const Rect& rect, Color color) {
    const SDL_Color c = ToSdl(color.WithAlpha(1));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    const Vector2 a = ToOutput({rect.xMin(), rect.yMax()});
    const Vector2 b = ToOutput({rect.xMax(), rect.yMin()});
    const SDL_FRect r{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Lays down the pass's background first and its items after it, in list order, so later items
// cover earlier ones.
void Painter::DrawPass(std::size_t slot, const CameraPass& pass) {
    if (pass.clearScreen) {
        SetClip(nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SetClip(&pass.pixelRect);
    const bool opaque = pass.clearFlags == Camera::ClearFlags::SolidColor ||
                        pass.clearFlags == Camera::ClearFlags::Sky;
    if (pass.meshFrame) {
        // The 3D pass carries its own clear, sky rows included.
        if (opaque && pass.meshFrame->width == 0)
            FillScreenRect(pass.pixelRect, pass.clearColor);
        // With a frame of width 0 this returns at once, and the plain fill above is the
        // background.
        DrawMeshFrame(slot, *pass.meshFrame, opaque);
    } else if (pass.clearFlags == Camera::ClearFlags::SolidColor) {
        FillScreenRect(pass.pixelRect, pass.clearColor);
    } else if (pass.clearFlags == Camera::ClearFlags::Sky) {
        constexpr int kBands = 48; // fine enough that the steps do not show
        const Rect& r = pass.pixelRect;
        for (int i = 0; i < kBands; ++i) {
            // The colour is taken at the band's middle: t runs from about 0.01 in the lowest band
            // to 0.99 in the highest.
            const float t = (i + 0.5f) / kBands;
            const Color c(pass.skyBottom.r + (pass.skyTop.r - pass.skyBottom.r) * t,
                          pass.skyBottom.g + (pass.skyTop.g - pass.skyBottom.g) * t,
                          pass.skyBottom.b + (pass.skyTop.b - pass.skyBottom.b) * t, 1);
            // Each band reaches one pixel further up to leave no gap after rounding. The next band
            // paints over that pixel, and the clip cuts it off at the top one.
            FillScreenRect(Rect(r.x, r.y + r.height * i / kBands, r.width, r.height / kBands + 1),
                           c);
        }
    }
    for (const RenderItem& item : pass.items) {
        switch (item.kind) {
        case RenderItem::Kind::Sprite:
            DrawSprite(item.sprite, item.corners, item.color, item.flipX, item.flipY, false, 1,
                       nullptr);
            break;
        case RenderItem::Kind::Particle:
            // Particles without a picture of their own are plain dots.
            DrawSprite(item.sprite.empty() ? "Shape_Circle" : item.sprite, item.corners, item.color,
                       item.flipX, item.flipY, false, 1, nullptr);
            break;
        case RenderItem::Kind::Text:
            DrawText(item.text, item.textScale, item.corners, item.color, nullptr);
            break;
        }
    }
}

void Painter::DrawUi(const UiDrawItem& item, const Caret& caret) {
    // Set anew for each item, so neither a camera pass nor the item before leaves its clip behind.
    SetClip(item.clip ? &*item.clip : nullptr);
    switch (item.kind) {
    case UiDrawItem::Kind::Image: {
        const bool sliced = item.imageType == Image::Type::Sliced;
        const bool filled = item.imageType == Image::Type::Filled;
        DrawSprite(item.sprite, item.corners, item.color, item.flipX, item.flipY, sliced,
                   sliced ? CanvasScale(item) : 1.0f, filled ? &item.fillTriangles : nullptr);
        break;
    }
    case UiDrawItem::Kind::RawImage: {
        const auto out = ToOutput(item.corners);
        const TextureBank::Entry* e = bank_.Raw(item.texture);
        // Without a texture the quad is filled with the item's plain colour.
        if (!e) {
            FillFrame(FrameOf(out), out, item.color);
            break;
        }
        const Rect uv = item.uvRect;
        // The uv rect counts from the bottom and SDL's source rect from the top. For a 100x200
        // texture, uv y 0.5 with height 0.5 gives source y 0 and height 100, the upper half.
        SDL_Rect src{static_cast<int>(std::lround(uv.x * e->width)),
                     static_cast<int>(std::lround((1.0f - uv.y - uv.height) * e->height)),
                     static_cast<int>(std::lround(uv.width * e->width)),
                     static_cast<int>(std::lround(uv.height * e->height))};
        const Frame f = FrameOf(out);
        DrawPiece(e->texture, &src, f, 0, 0, f.width, f.height, item.color, item.flipX, item.flipY);
        break;
    }
    case UiDrawItem::Kind::Text:
        // The caret goes to the text whose object it names; a null object matches none, not even
        // items without an object.
        DrawText(item.text, item.textScale, item.corners, item.color,
                 caret.textObject && caret.textObject == item.object ? &caret : nullptr);
        break;
    }
}

// Position and size are measured in output pixels along the frame's own axes, from its top-left
// corner. SDL rotates about the centre of the target rect, so that centre is found first and the
// unrotated rect built around it. With origin (100,100) and angle 90, a 40x20 piece at 0,0 has
// centre (90,120) and covers x 80 to 100, y 100 to 140.
void Painter::DrawPiece(SDL_Texture* tex, const SDL_Rect* src, const Frame& f, float x, float y,
                        float w, float h, Color c, bool flipX, bool flipY) {
    if (w <= 0 || h <= 0) {
        return;
    }
    Modulate(tex, c);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const Vector2 centre = f.origin + f.ex * cx + f.ey * cy;
    const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) ^ (flipY ? SDL_FLIP_VERTICAL : 0);
    // A reflected frame is its rotation plus a vertical flip (SDL flips before rotating).
    if (f.mirrored) {
        flip ^= SDL_FLIP_VERTICAL;
    }
    // Upright pieces take the plain copy. A mirrored frame gets here too when the item's own flipY
    // cancels the flip.
    if (std::fabs(f.angle) < 0.01f && flip == 0) {
        SDL_RenderCopyF(renderer_, tex, src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, tex, src, &dst, f.angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void Painter::FillFrame(const Frame& f, const std::array<Vector2, 4>& out, Color c) {
    const SDL_Color col = ToSdl(c);
    if (col.a == 0) {
        return;
    }
    // An upright rectangle needs no geometry; the others use the real corners, so skew is kept.
    if (std::fabs(f.angle) < 0.01f && !f.skewed && !f.mirrored) {
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        const SDL_FRect r{f.origin.x, f.origin.y, f.width, f.height};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {out[i].x, out[i].y};
        v[i].color = col;
        v[i].tex_coord = {0, 0};
    }
    // The two triangles share the diagonal from bottom-left to top-right.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Painter::DrawTriangles(SDL_Texture* tex, const std::array<Vector2, 4>& out,
                            const std::vector<Vector2>& uv, Color c) {
    // uv: 0..1 across the quad, v from the bottom edge up.
    std::vector<SDL_Vertex> verts;
    verts.reserve(uv.size());
    const SDL_Color col = ToSdl(c);
    for (const Vector2& t : uv) {
        // Walks along the bottom and top edges by t.x, then between them by t.y, so the picture
        // follows a skewed quad. The point (0.5,1) lands in the middle of the top edge, with
        // texture coordinate (0.5,0), because texture v runs downwards.
        const Vector2 bottom = out[0] + (out[3] - out[0]) * t.x;
        const Vector2 top = out[1] + (out[2] - out[1]) * t.x;
        const Vector2 p = bottom + (top - bottom) * t.y;
        verts.push_back({{p.x, p.y}, col, {t.x, 1.0f - t.y}});
    }
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
}

// Picks the cheapest way that still gives the right shape: a partial fill, a flat colour when
// there is no texture, two triangles for a skewed quad, one copy, or nine pieces. Corners are in
// screen pixels; fill is null for sprites that are not filled.
void Painter::DrawSprite(const std::string& sprite, const std::array<Vector2, 4>& corners, Color c,
                         bool flipX, bool flipY, bool sliced, float borderScale,
                         const std::vector<Vector2>* fill) {
    if (c.a <= 0.0f) {
        return;
    }
    const auto out = ToOutput(corners);
    const Frame f = FrameOf(out);
    const TextureBank::Entry* e = sprite.empty() ? nullptr : bank_.Sprite(sprite);
    if (fill) {
        // An empty list is a fill of zero, so nothing is drawn, unlike a null one.
        if (fill->empty()) {
            return;
        }
        // A rectangular share (horizontal and vertical fills) is a cropped copy; anything
        // else (radial) is drawn as its triangles.
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0, area = 0;
        // The share is a rectangle when its triangles add up to the area of their bounding box.
        // The left 40 percent is two triangles of 0.2 against a box of 0.4, which matches; a
        // single triangle over half the quad has 0.5 against 1 and does not.
        for (std::size_t i = 0; i + 2 < fill->size(); i += 3) {
            const Vector2 a = (*fill)[i], b = (*fill)[i + 1], d = (*fill)[i + 2];
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        for (const Vector2& t : *fill) {
            u0 = std::min(u0, t.x), v0 = std::min(v0, t.y);
            u1 = std::max(u1, t.x), v1 = std::max(v1, t.y);
        }
        const bool rect = std::fabs(area - (u1 - u0) * (v1 - v0)) < 1e-4f && !f.skewed;
        if (!rect) {
            if (e) {
                // The tint travels in the vertices here, so the texture's own modulation is put
                // back to neutral.
                Modulate(e->texture, Color::white());
                DrawTriangles(e->texture, out, *fill, c);
            } else {
                DrawTriangles(nullptr, out, *fill, c);
            }
            return;
        }
        // v counts from the bottom and the frame from the top: v from 0 to 0.25 in a frame 200
        // high gives y 150 and h 50.
        const float x = u0 * f.width, y = (1 - v1) * f.height;
        const float w = (u1 - u0) * f.width, h = (v1 - v0) * f.height;
        if (!e) {
            // Listed bottom-left, top-left, top-right, bottom-right, the order FrameOf expects.
            std::array<Vector2, 4> part{
                f.origin + f.ex * x + f.ey * (y + h), f.origin + f.ex * x + f.ey * y,
                f.origin + f.ex * (x + w) + f.ey * y, f.origin + f.ex * (x + w) + f.ey * (y + h)};
            FillFrame(FrameOf(part), part, c);
            return;
        }
        // At least one source pixel each way, so a very thin share still has something to sample.
        const SDL_Rect src{static_cast<int>(std::lround(u0 * e->width)),
                           static_cast<int>(std::lround((1 - v1) * e->height)),
                           std::max(1, static_cast<int>(std::lround((u1 - u0) * e->width))),
                           std::max(1, static_cast<int>(std::lround((v1 - v0) * e->height)))};
        DrawPiece(e->texture, &src, f, x, y, w, h, c, flipX, flipY);
        return;
    }
    if (!e) {
        FillFrame(f, out, c);
        return;
    }
    // SDL's copies can rotate and flip a rectangle but not shear it, hence the two triangles.
    if (f.skewed) {
        std::vector<Vector2> quad = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
        Modulate(e->texture, Color::white());
        DrawTriangles(e->texture, out, quad, c);
        return;
    }
    if (!sliced || e->border.empty()) {
        DrawPiece(e->texture, nullptr, f, 0, 0, f.width, f.height, c, flipX, flipY);
        return;
    }
    // Nine-slice: borders keep their size (in canvas units at the sprite's pixel density),
    // shrunk together when the rect is smaller than both borders.
    const float k = borderScale * kx_ * (100.0f / std::max(1.0f, e->pixelsPerUnit));
    // A border of 20 pixels at 100 pixels per unit, with borderScale 1.5 and kx_ 0.5, comes out 15
    // output pixels wide.
    float l = e->border.left * k, r = e->border.right * k;
    float t = e->border.top * k, b = e->border.bottom * k;
    if (l + r > f.width && l + r > 0) {
        // Both sides shrink by the same factor: borders of 20 and 40 in a width of 30 become 10
        // and 20, and the middle column vanishes.
        const float s = f.width / (l + r);
        l *= s, r *= s;
    }
    if (t + b > f.height && t + b > 0) {
        const float s = f.height / (t + b);
        t *= s, b *= s;
    }
    // Four cuts per axis bound three columns and three rows; sx and sy are in texture pixels, dx
    // and dy in output pixels from the frame's corner.
    const int sx[4] = {0, e->border.left, e->width - e->border.right, e->width};
    const int sy[4] = {0, e->border.top, e->height - e->border.bottom, e->height};
    float dx[4] = {0, l, f.width - r, f.width};
    float dy[4] = {0, t, f.height - b, f.height};
    const bool upright = std::fabs(f.angle) < 0.01f && !f.mirrored;
    if (upright) {
        // Cut on whole output pixels: neighbouring pieces then meet exactly, with neither a
        // gap nor a doubled seam (which would show on a faded frame).
        for (float* d : {dx, dy}) {
            // Rounding has to happen on the absolute position: with origin 10.3 an offset of 15 is
            // at 25.3, snaps to 25 and becomes 14.7.
            const float o = d == dx ? f.origin.x : f.origin.y;
            for (int i = 0; i < 4; ++i) {
                d[i] = std::round(o + d[i]) - o;
            }
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            // A side without a border has an empty source strip, which is skipped.
            if (src.w <= 0 || src.h <= 0) {
                continue;
            }
            // Turned frames cannot cut on pixels; opaque ones overlap their seams slightly.
            const float grow = !upright && c.a >= 1.0f ? 0.35f : 0.0f;
            // Only inner edges grow, so the outline keeps its size. Translucent frames get no
            // overlap, because the doubled strip would show.
            const float x0 = dx[col] - (col > 0 ? grow : 0),
                        x1 = dx[col + 1] + (col < 2 ? grow : 0);
            const float y0 = dy[row] - (row > 0 ? grow : 0),
                        y1 = dy[row + 1] + (row < 2 ? grow : 0);
            DrawPiece(e->texture, &src, f, x0, y0, x1 - x0, y1 - y0, c, false, false);
        }
    }
}

// Draws each run as its own texture, placed from the layout's offsets, then the caret if this text
// has one.
void Painter::DrawText(const TextLayoutResult& text, float textScale,
                       const std::array<Vector2, 4>& corners, Color c, const Caret* caret) {
    const auto out = ToOutput(corners);
    const Frame f = FrameOf(out);
    const float k = textScale * kx_;
    // Glyphs are requested at their final size in whole pixels: font size 32 with textScale 1.5
    // and kx_ 0.5 gives 24.
    const int px = std::max(1, static_cast<int>(std::lround(text.fontSize * k)));
    for (const TextLine& line : text.lines) {
        for (const TextRun& run : line.runs) {
            const TextureBank::Entry* e = bank_.Text(run.text, px, run.bold);
            if (!e) {
                continue;
            }
            // A run's own colour replaces the text's, but the text's alpha still multiplies it, so
            // coloured runs fade with the rest: 0.8 times 0.5 gives 0.4.
            Color rc = run.hasColor ? run.color : c;
            if (run.hasColor) {
                rc.a *= c.a;
            }
            if (rc.a <= 0) {
                continue;
            }
            // Runs are laid out at the layout's size; the texture is drawn at its own pixel
            // size so glyphs stay crisp, scaled only by the small rounding difference.
            const float h = text.lineHeight * k;
            // The width follows the height's ratio: a texture of 200x30 drawn 29.4 high becomes
            // 196 wide. A texture without height gives 0, which DrawPiece skips.
            const float w = e->height > 0 ? e->width * (h / e->height) : 0;
            DrawPiece(e->texture, nullptr, f, (line.x + run.x) * k, line.y * k, w, h, rc, false,
                      false);
        }
    }
    if (caret && caret->visible) {
        // The caret stands after the last line's end, or at the top-left corner when there are no
        // lines.
        float x = 0, y = 0;
        if (!text.lines.empty()) {
            const TextLine& last = text.lines.back();
            x = (last.x + last.width) * k;
            y = last.y * k;
        }
        const float h = std::max(1.0f, text.lineHeight * k);
        // Eight percent of the glyph size, about 1.9 pixels at 24, but never under 1.5 so that it
        // stays visible on small text.
        const float w = std::max(1.5f, px * 0.08f);
        std::array<Vector2, 4> bar{
            f.origin + f.ex * x + f.ey * (y + h), f.origin + f.ex * x + f.ey * y,
            f.origin + f.ex * (x + w) + f.ey * y, f.origin + f.ex * (x + w) + f.ey * (y + h)};
        FillFrame(FrameOf(bar), bar, c);
    }
}

} // namespace engine::sdl
