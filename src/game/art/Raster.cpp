/*
 * Draws smooth-edged shapes into a float picture. A shape is a function from a point to its signed
 * distance: negative inside, zero on the outline, positive outside. The combining functions wrap
 * other shapes, so a complex figure is still one function, which Paint samples at pixel centres
 * and turns into coverage. Coordinates are design units with y growing downwards, and the raster's
 * scale converts them to pixels. Colours are stored multiplied by alpha until At and ToRgba8
 * divide it out.
 */
#include "game/art/Raster.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr float kPi = 3.14159265358979f;

float Len(Vec2f v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(Vec2f a, Vec2f b) {
    return a.x * b.x + a.y * b.y;
}
Vec2f Sub(Vec2f a, Vec2f b) {
    return {a.x - b.x, a.y - b.y};
}

// As y grows downwards, positive degrees turn clockwise on screen: (1, 0) turned by 90 around the
// origin becomes (0, 1).
Vec2f RotateAround(Vec2f p, Vec2f c, float degrees) {
    const float a = degrees * kPi / 180.0f;
    const float s = std::sin(a), co = std::cos(a);
    const Vec2f d = Sub(p, c);
    return {c.x + d.x * co - d.y * s, c.y + d.x * s + d.y * co};
}

} // namespace

// Takes 0xRRGGBB, so 0xFF8000 gives red 1, green about 0.5 and blue 0.
Rgba Rgba::Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Alpha is mixed too, and t is not clamped, so callers keep it within 0 to 1.
Rgba Rgba::Mix(const Rgba& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

namespace shape {

Shape Circle(Vec2f c, float r) {
    return [=](Vec2f p) { return Len(Sub(p, c)) - r; };
}

// An estimate, exact only for equal radii. With radii 20 and 10, a point 10 units beyond the long
// tip gives (1.5 - 1) * 10 = 5. Both radii must be non-zero.
Shape Ellipse(Vec2f c, float rx, float ry) {
    return [=](Vec2f p) {
        const Vec2f q{(p.x - c.x) / rx, (p.y - c.y) / ry};
        return (Len(q) - 1.0f) * std::min(rx, ry);
    };
}

// The half size includes the rounded corners. For half (10, 5) and radius 2, a point 12 to the
// right of the centre has qx 4 and qy -3, giving 4 - 2 = 2 outside. At the centre the result is
// -5, the distance to the nearer side.
Shape RoundBox(Vec2f c, Vec2f half, float radius) {
    return [=](Vec2f p) {
        const float qx = std::fabs(p.x - c.x) - half.x + radius;
        const float qy = std::fabs(p.y - c.y) - half.y + radius;
        const Vec2f outside{std::max(qx, 0.0f), std::max(qy, 0.0f)};
        return Len(outside) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Capsule(Vec2f a, Vec2f b, float r) {
    return [=](Vec2f p) {
        const Vec2f pa = Sub(p, a), ba = Sub(b, a);
        const float dd = Dot(ba, ba);
        // The position of the nearest point along the segment, held to its ends, which makes the
        // caps round. If both ends coincide, h is 0 and the shape is a circle.
        const float h = dd > 0 ? std::clamp(Dot(pa, ba) / dd, 0.0f, 1.0f) : 0.0f;
        return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
    };
}

Shape Polygon(std::vector<Vec2f> v) {
    return [v = std::move(v)](Vec2f p) {
        const std::size_t n = v.size();
        if (n < 3) {
            // Too few points for an area: a huge distance everywhere, so nothing is painted.
            return 1e9f;
        }
        float d = Dot(Sub(p, v[0]), Sub(p, v[0]));
        float s = 1.0f;
        for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const Vec2f e = Sub(v[j], v[i]);
            const Vec2f w = Sub(p, v[i]);
            const float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            const Vec2f b{w.x - e.x * t, w.y - e.y * t};
            d = std::min(d, Dot(b, b));
            // The sign flips for each edge a sideways ray from p crosses, so an odd count means
            // inside. One end is compared with >= and the other with <, so a corner shared by two
            // edges is not counted twice.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                s = -s;
            }
        }
        return s * std::sqrt(d);
    };
}

Shape Star(Vec2f c, float outer, float inner, int points, float rotationDeg) {
    std::vector<Vec2f> v;
    for (int i = 0; i < points * 2; ++i) {
        // The 90 degrees taken off put the first outer point at the top. Outer and inner corners
        // alternate, so five points give ten corners 36 degrees apart.
        const float a = (rotationDeg - 90.0f) * kPi / 180.0f + i * kPi / points;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}

Shape RegularPolygon(Vec2f c, float r, int sides, float rotationDeg) {
    std::vector<Vec2f> v;
    for (int i = 0; i < sides; ++i) {
        const float a = (rotationDeg - 90.0f) * kPi / 180.0f + i * 2.0f * kPi / sides;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}

Shape Heart(Vec2f c, float size) {
    // The classic parametric heart, sampled into a polygon; size is its half width.
    std::vector<Vec2f> v;
    for (int i = 0; i < 96; ++i) {
        const float t = i * 2.0f * kPi / 96;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve's x reaches 16, hence the division. Its y runs from -17 to about 12, so adding
        // 2.5 centres it, and the minus turns it upright because y grows downwards.
        v.push_back({c.x + x * size / 16.0f, c.y - (y + 2.5f) * size / 16.0f});
    }
    return Polygon(std::move(v));
}

Shape Ring(Shape s, float halfWidth) {
    // The distance to the outline itself, less the half width: a circle of radius 10 with half
    // width 1 becomes a band from 9 to 11.
    return [=](Vec2f p) { return std::fabs(s(p)) - halfWidth; };
}

Shape Union(Shape a, Shape b) {
    return [=](Vec2f p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so what remains is in a and not in b.
    return [=](Vec2f p) { return std::max(a(p), -b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Vec2f p) { return std::max(a(p), b(p)); };
}

Shape Offset(Shape s, float by) {
    // A positive value grows the shape and a negative one shrinks it.
    return [=](Vec2f p) { return s(p) - by; };
}

Shape Move(Shape s, Vec2f by) {
    // The point is moved the opposite way instead of the shape; Rotate does the same with its
    // angle.
    return [=](Vec2f p) { return s(Sub(p, by)); };
}

Shape Rotate(Shape s, Vec2f centre, float degrees) {
    return [=](Vec2f p) { return s(RotateAround(p, centre, -degrees)); };
}

} // namespace shape

// The scale comes from the width alone, so a design unit is equally long both ways. A width of 256
// for a design width of 128 gives 2 pixels per unit. The picture starts fully transparent.
Raster::Raster(int width, int height, float designWidth)
    : width_(width), height_(height), scale_(width / designWidth),
      px_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

template <class ColourAt> void Raster::Paint(const Shape& s, float soft, ColourAt colourAt) {
    // Tiles whose centre lies far enough outside the shape are skipped whole, and tiles far
    // enough inside need no per-pixel distance: every shape is (close to) a true distance.
    constexpr int kTile = 8;
    // Half a tile's diagonal in design units, with half as much again to allow for shapes whose
    // distance is an estimate. Without that margin, tiles touching the edge could be skipped.
    const float tileRadius = kTile * 0.7072f / scale_ * 1.5f;
    const float edge = soft > 0 ? soft : 1.0f / scale_;
    for (int ty = 0; ty < height_; ty += kTile) {
        for (int tx = 0; tx < width_; tx += kTile) {
            const int x1 = std::min(width_, tx + kTile), y1 = std::min(height_, ty + kTile);
            const Vec2f centre{(tx + x1) * 0.5f / scale_, (ty + y1) * 0.5f / scale_};
            const float dc = s(centre);
            if (dc > tileRadius + edge) {
                continue;
            }
            const bool solid = soft <= 0 && dc < -(tileRadius + edge);
            for (int y = ty; y < y1; ++y) {
                for (int x = tx; x < x1; ++x) {
                    const Vec2f p{(x + 0.5f) / scale_, (y + 0.5f) / scale_};
                    float cover = 1.0f;
                    if (!solid) {
                        const float d = s(p);
                        if (soft > 0) {
                            // Full cover up to the outline, then an eased fade outwards that ends
                            // at distance soft. A quarter of the way out, 0.75 eases to about
                            // 0.84.
                            cover = std::clamp(1.0f - d / soft, 0.0f, 1.0f);
                            cover = cover * cover * (3 - 2 * cover);
                        } else {
                            // A ramp one pixel wide centred on the outline: half cover on it, full
                            // cover half a pixel inside, none half a pixel outside.
                            cover = std::clamp(0.5f - d * scale_, 0.0f, 1.0f);
                        }
                        if (cover <= 0) {
                            continue;
                        }
                    }
                    const Rgba c = colourAt(p);
                    const float a = c.a * cover;
                    float* o = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
                    // Lays the colour over what is there, with the stored values already
                    // multiplied by alpha. Red at alpha 0.5 on an empty pixel stores 0.5, 0, 0,
                    // 0.5.
                    o[0] = c.r * a + o[0] * (1 - a);
                    o[1] = c.g * a + o[1] * (1 - a);
                    o[2] = c.b * a + o[2] * (1 - a);
                    o[3] = a + o[3] * (1 - a);
                }
            }
        }
    }
}

void Raster::Fill(const Shape& s, const Rgba& c) {
    Paint(s, 0, [&](Vec2f) { return c; });
}

void Raster::FillGradient(const Shape& s, const Rgba& top, const Rgba& bottom, float y0, float y1) {
    Paint(s, 0, [&](Vec2f p) {
        // If y1 is not below y0, the whole shape gets the top colour and the division is avoided.
        const float t = y1 > y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return top.Mix(bottom, t);
    });
}

void Raster::Stroke(const Shape& s, float width, const Rgba& c) {
    // The line lies half inside and half outside the outline, and its width is in design units.
    Fill(shape::Ring(s, width * 0.5f), c);
}

void Raster::FillSoft(const Shape& s, const Rgba& c, float softness) {
    Paint(s, softness, [&](Vec2f) { return c; });
}

Rgba Raster::At(int x, int y) const {
    const float* o = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // An empty pixel has no colour to recover, and dividing by its alpha would fail.
    if (o[3] <= 0) {
        return {0, 0, 0, 0};
    }
    return {o[0] / o[3], o[1] / o[3], o[2] / o[3], o[3]};
}

std::vector<uint8_t> Raster::ToRgba8() const {
    const std::size_t n = static_cast<std::size_t>(width_) * height_;
    std::vector<Rgba> colour(n);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            colour[static_cast<std::size_t>(y) * width_ + x] = At(x, y);
        }
    }
    // Fully transparent pixels take their neighbours' colour, so a scaled (filtered) sprite
    // gets no dark fringe from the black around it.
    for (int pass = 0; pass < 3; ++pass) {
        // Reads from the previous pass and writes to a copy, so colour spreads one pixel per pass
        // in all directions, three in total, whatever the scan order.
        std::vector<Rgba> next = colour;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                // Painted pixels keep their colour, and from the second pass on so do those that
                // have already borrowed one. A sum of zero marks a pixel as still unfilled.
                if (colour[i].a > 0 ||
                    (pass > 0 && (colour[i].r + colour[i].g + colour[i].b) > 0)) {
                    continue;
                }
                float r = 0, g = 0, b = 0, w = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) {
                            continue;
                        }
                        const Rgba& c = colour[static_cast<std::size_t>(ny) * width_ + nx];
                        // Painted neighbours count fully, borrowed colours half and unfilled ones
                        // not at all. One painted red and one borrowed blue neighbour give two
                        // thirds red and one third blue.
                        const float cw = c.a > 0 ? 1.0f : ((c.r + c.g + c.b) > 0 ? 0.5f : 0.0f);
                        r += c.r * cw;
                        g += c.g * cw;
                        b += c.b * cw;
                        w += cw;
                    }
                }
                if (w > 0) {
                    // Alpha stays 0, so the borrowed colour is invisible until a filter blends it
                    // with its neighbours.
                    next[i] = {r / w, g / w, b / w, 0};
                }
            }
        }
        colour.swap(next);
    }
    std::vector<uint8_t> out(n * 4);
    auto byte = [](float v) {
        // Clamped first, so a value out of range cannot wrap around in the byte; 0.5 rounds to
        // 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < n; ++i) {
        out[i * 4 + 0] = byte(colour[i].r);
        out[i * 4 + 1] = byte(colour[i].g);
        out[i * 4 + 2] = byte(colour[i].b);
        out[i * 4 + 3] = byte(colour[i].a);
    }
    return out;
}

} // namespace art
