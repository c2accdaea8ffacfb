/*
 * Works out the geometry of a sprite image: the rect it covers and the part of it that a fill
 * leaves visible. The sprite's size is looked up in the catalog on each call, so an unknown sprite
 * has no preferred size, leaves the native size alone and is drawn over the whole rect.
 * FillTriangles works in 0..1 of the drawn rect and so needs no pixel size.
 */
#include "engine/ui/Image.h"

#include "engine/render/SpriteCatalog.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float v) {
    fillAmount_ = Mathf::Clamp01(v);
}

bool Image::SpriteSize(Vector2& out) const {
    if (sprite.empty())
        return false;
    auto info = SpriteCatalog::Current().Find(sprite);
    // Sizes that are not positive count as unknown, which lets DrawRect divide by them; `out`
    // stays untouched on failure.
    if (!info || info->pixelSize.x <= 0 || info->pixelSize.y <= 0)
        return false;
    out = info->pixelSize;
    return true;
}

void Image::SetNativeSize() {
    Vector2 size;
    RectTransform* rt = rectTransform();
    if (!rt || !SpriteSize(size))
        return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

Rect Image::DrawRect(const Rect& r) const {
    Vector2 size;
    if (!preserveAspect || type == Type::Sliced || !SpriteSize(size) || r.width <= 0 ||
        r.height <= 0)
        return r;
    float spriteRatio = size.x / size.y;
    float rectRatio = r.width / r.height;
    Rect out = r;
    // The wider shape keeps the full width, the other the full height, and the rest is split
    // evenly: a 200x100 sprite in a 100x100 rect becomes 100x50, moved by 25.
    if (spriteRatio > rectRatio) {
        out.height = r.width / spriteRatio;
        out.y = r.y + (r.height - out.height) * 0.5f;
    } else {
        out.width = r.height * spriteRatio;
        out.x = r.x + (r.width - out.width) * 0.5f;
    }
    return out;
}

namespace {

void Quad(std::vector<Vector2>& t, float x0, float y0, float x1, float y1) {
    t.insert(t.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}});
}

Vector2 OnSquare(float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    float dx = std::cos(a), dy = std::sin(a);
    // Stretches the direction until its larger component is 0.5, which puts the point on the unit
    // square's edge: 0 degrees gives (1, 0.5), 45 degrees gives (1, 1). Sine and cosine are never
    // both zero.
    float s = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + dx * s, 0.5f + dy * s};
}

} // namespace

std::vector<Vector2> Image::FillTriangles() const {
    std::vector<Vector2> t;
    float f = fillAmount_;
    if (type != Type::Filled) {
        Quad(t, 0, 0, 1, 1);
        return t;
    }
    if (f <= 0)
        return t;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        if (fillOrigin == 1)
            Quad(t, 1 - f, 0, 1, 1);
        else
            Quad(t, 0, 0, f, 1);
        return t;
    case FillMethod::Vertical:
        if (fillOrigin == 1)
            Quad(t, 0, 1 - f, 1, 1);
        else
            Quad(t, 0, 0, 1, f);
        return t;
    case FillMethod::Radial360:
        break;
    }
    if (f >= 1) {
        Quad(t, 0, 0, 1, 1);
        return t;
    }
    static const float kOriginAngle[4] = {-90, 0, 90, 180}; // bottom, right, top, left
    float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise fill sweeps negative. A quarter from the
    // bottom runs from -90 to -180 and passes the corner at -135, giving two triangles.
    float sweep = f * 360.0f * (fillClockwise ? -1.0f : 1.0f);
    float end = start + sweep;
    // Boundary points: the start, every square corner inside the sweep, the end.
    std::vector<float> angles{start};
    float lo = std::min(start, end), hi = std::max(start, end);
    std::vector<float> corners;
    // The range covers every reachable angle, since a start of -90 to 180 moves by less than 360.
    // The strict comparisons leave out a corner that is itself an end point, which would add an
    // empty triangle.
    for (float c = 45 - 720; c < 720; c += 90)
        if (c > lo && c < hi)
            corners.push_back(c);
    // Corners must follow the direction of the sweep, as neighbouring angles become the fan's
    // triangles.
    if (!fillClockwise)
        std::sort(corners.begin(), corners.end());
    else
        std::sort(corners.rbegin(), corners.rend());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(end);
    Vector2 centre{0.5f, 0.5f};
    for (std::size_t k = 0; k + 1 < angles.size(); ++k) {
        t.push_back(centre);
        t.push_back(OnSquare(angles[k]));
        t.push_back(OnSquare(angles[k + 1]));
    }
    return t;
}

float Image::preferredWidth() const {
    Vector2 s;
    return SpriteSize(s) ? s.x : 0.0f;
}

float Image::preferredHeight() const {
    Vector2 s;
    return SpriteSize(s) ? s.y : 0.0f;
}

} // namespace engine
