#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Vec2f {
    float x = 0, y = 0;
};

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    static Rgba Hex(uint32_t rgb, float a = 1.0f);
    Rgba Alpha(float alpha) const { return {r, g, b, a * alpha}; }
    Rgba Mix(const Rgba& o, float t) const;
    Rgba Darker(float f) const { return {r * f, g * f, b * f, a}; }
    Rgba Lighter(float t) const { return Mix({1, 1, 1, a}, t); }
};

// A signed distance in design units: negative inside, positive outside.
using Shape = std::function<float(Vec2f)>;

namespace shape {
Shape Circle(Vec2f c, float r);
Shape Ellipse(Vec2f c, float rx, float ry);
Shape RoundBox(Vec2f c, Vec2f half, float radius);
Shape Capsule(Vec2f a, Vec2f b, float r);
Shape Polygon(std::vector<Vec2f> points);
Shape Star(Vec2f c, float outer, float inner, int points, float rotationDeg = 0);
Shape RegularPolygon(Vec2f c, float r, int sides, float rotationDeg = 0);
Shape Heart(Vec2f c, float size);
Shape Ring(Shape s, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Offset(Shape s, float by); // grows (by > 0) or shrinks the shape
Shape Move(Shape s, Vec2f by);
Shape Rotate(Shape s, Vec2f centre, float degrees);
} // namespace shape

// An RGBA canvas drawn with anti-aliased signed-distance shapes. Shapes are given in design
// units (the canvas width spans `designWidth` units), so art is written once for any size.
class Raster {
public:
    Raster(int width, int height, float designWidth = 100.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    float designHeight() const { return height_ / scale_; }

    void Fill(const Shape& s, const Rgba& c);
    // Top-to-bottom gradient between the design-space rows y0 and y1.
    void FillGradient(const Shape& s, const Rgba& top, const Rgba& bottom, float y0, float y1);
    void Stroke(const Shape& s, float width, const Rgba& c);
    // A soft-edged fill: coverage fades over `softness` design units outside the edge.
    void FillSoft(const Shape& s, const Rgba& c, float softness);

    // Straight-alpha RGBA bytes, row by row.
    std::vector<uint8_t> ToRgba8() const;
    Rgba At(int x, int y) const;

private:
    template <class ColourAt> void Paint(const Shape& s, float soft, ColourAt colourAt);

    int width_, height_;
    float scale_;           // pixels per design unit
    std::vector<float> px_; // premultiplied RGBA
};

} // namespace art
