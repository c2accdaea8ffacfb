/*
 * Turns a sprite name into a picture: small functions paint layers of signed-distance shapes on a
 * Raster, back to front, and a table ties each name to its painter, pixel size, design width,
 * border and pixels per unit. A lookup tries the table first, then two name prefixes whose
 * pictures are worked out from a hash of the rest of the name. Describe stops at the sizes, while
 * Draw first offers a square sprite to the engine's sprite catalogue and paints here only if that
 * yields no usable bytes. The table and the name lists are built on first use and then shared
 * unchanged. Coordinates are design units with y growing downwards.
 */
#include "game/art/SpriteArt.h"

#include "engine/render/SpriteCatalog.h"
#include "game/art/Raster.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace art {
namespace {

using namespace shape;

// Keeps the point lists short. Being a function, it also takes int arguments that are not
// constants, which braces would refuse as narrowing.
Vec2f V(float x, float y) {
    return {x, y};
}

// One palette for everything: saturated flat colours for the five block colours and the
// currencies, warm neutrals for panels, a navy for outlines on light art.
namespace pal {
// These colours are set up at program start from top to bottom, so the arrays further down that
// copy them have to stay below this namespace.
const Rgba Red = Rgba::Hex(0xF0505A);
const Rgba Blue = Rgba::Hex(0x3D8CF0);
const Rgba Yellow = Rgba::Hex(0xFFC93C);
const Rgba Green = Rgba::Hex(0x45C266);
const Rgba Purple = Rgba::Hex(0x9B68E6);
const Rgba Orange = Rgba::Hex(0xFF9147);
const Rgba Cyan = Rgba::Hex(0x3CCFE6);
const Rgba Pink = Rgba::Hex(0xFF5C7A);
const Rgba Gold = Rgba::Hex(0xFFC23D);
const Rgba GoldDark = Rgba::Hex(0xD98E17);
const Rgba GoldLight = Rgba::Hex(0xFFE48A);
const Rgba Silver = Rgba::Hex(0xC9D2DE);
const Rgba Bronze = Rgba::Hex(0xD98B52);
const Rgba Navy = Rgba::Hex(0x2C3A5C);
const Rgba Slate = Rgba::Hex(0x66779A);
const Rgba Gray = Rgba::Hex(0xB7C0CE);
const Rgba Light = Rgba::Hex(0xEEF2F7);
const Rgba Cream = Rgba::Hex(0xFFF7E8);
const Rgba Sand = Rgba::Hex(0xEBD3AA);
const Rgba Wood = Rgba::Hex(0xB97A4B);
const Rgba WoodDark = Rgba::Hex(0x8C5632);
const Rgba Leaf = Rgba::Hex(0x3FAE5A);
const Rgba White = Rgba::Hex(0xFFFFFF);
const Rgba Ice = Rgba::Hex(0x9FE3F5);
} // namespace pal

// Indexed by the colour number 0 to 4, in step with kColourNames and the cases of ColourBlindMark.
// Reordering one of the three alone would give, say, Block_Blue another colour's paint or mark.
const std::array<Rgba, 5> kBlockColours = {pal::Red, pal::Blue, pal::Yellow, pal::Green,
                                           pal::Purple};
// These form the ends of sprite names such as Block_Red, BlockCB_Red and Balloon_Red, so an edit
// here changes the names that callers must ask for.
const std::array<const char*, 5> kColourNames = {"Red", "Blue", "Yellow", "Green", "Purple"};

// A factor for Rgba::Darker: each of r, g and b keeps 76 percent of its value and alpha stays as
// it was.
constexpr float kLipShade = 0.76f; // darker bottom lip and outlines

// Inside below/above a row, right/left of a column.
Shape Below(float y) {
    // A point lower on the canvas has the larger p.y, so it gets the negative, inside value: with
    // y = 20, a point at 30 gives -10 and one at 5 gives 15.
    return [=](Vec2f p) { return y - p.y; };
}
Shape Above(float y) {
    return [=](Vec2f p) { return p.y - y; };
}
// These four are named for the side that is kept. They have no other bounds, so they serve to cut
// another shape along a straight line through Intersect or Subtract.
Shape RightOf(float x) {
    return [=](Vec2f p) { return x - p.x; };
}
Shape LeftOf(float x) {
    return [=](Vec2f p) { return p.x - x; };
}

// Joins any number of shapes where shape::Union takes two. The list must be written out at the
// call, so parts collected in a loop are merged by hand elsewhere.
Shape Unite(std::initializer_list<Shape> shapes) {
    // The list's storage ends with the call, so the shapes are copied into a vector which the
    // returned function then owns.
    std::vector<Shape> all(shapes);
    return [all](Vec2f p) {
        // A point inside one part is inside the whole, so the smallest distance wins. The large
        // start value places an empty list's points far outside.
        float d = 1e9f;
        for (const auto& s : all) {
            d = std::min(d, s(p));
        }
        return d;
    };
}

// A filled shape with an outline outside it.
void Outlined(Raster& r, const Shape& s, const Rgba& fill, const Rgba& line, float width = 3.0f) {
    // The grown shape goes down first in the line colour, and the fill then covers all but a rim
    // of the given width. Swapping the two would hide the fill, and a translucent fill lets the
    // line colour show through.
    r.Fill(Offset(s, width), line);
    r.Fill(s, fill);
}

// The shared "chunky" look of blocks and buttons: a darker lip under the body and a soft
// light band across the top.
void Chunky(Raster& r, Vec2f c, Vec2f half, float radius, const Rgba& body, float lip,
            float gloss = 0.22f) {
    // The given half size covers body and lip together. Both boxes are the same size, lip units
    // shorter than the whole, one pushed down and one up by half the lip. A block with centre 50,
    // half 45 and lip 7 gets a dark box from 12 to 95 and a body from 5 to 88, leaving 7 units of
    // lip in view. The half height must exceed half the lip.
    r.Fill(RoundBox(V(c.x, c.y + lip * 0.5f), V(half.x, half.y - lip * 0.5f), radius),
           body.Darker(kLipShade));
    const Vec2f bodyC{c.x, c.y - lip * 0.5f};
    const Vec2f bodyHalf{half.x, half.y - lip * 0.5f};
    r.Fill(RoundBox(bodyC, bodyHalf, radius), body);
    if (gloss > 0) {
        const float top = bodyC.y - bodyHalf.y;
        // Taking the smaller of the two limits keeps the band slim on low bodies and within the
        // rounding on tall ones. For a block, 41.5 * 0.32 = 13.28 and 20 * 0.55 = 11, so gh is 11
        // and the band runs from y = 12 to 34.
        const float gh = std::min(bodyHalf.y * 0.32f, radius * 0.55f);
        r.Fill(RoundBox(V(c.x, top + radius * 0.35f + gh), V(bodyHalf.x - radius * 0.55f, gh), gh),
               pal::White.Alpha(gloss));
    }
}

// ---- blocks ----

void BlockBody(Raster& r, const Rgba& c) {
    Chunky(r, V(50, 50), V(45, 45), 20, c, 7);
}

// Marks of clearly different outline, so no two colours can be told apart by hue alone.
Shape ColourBlindMark(int colour) {
    const Vec2f c{50, 47};
    // The marks are centred near y = 47 rather than 50 because the lip pushes the block's visible
    // face upwards, to between 5 and 88.
    switch (colour) {
    case 0: // red: circle
        return Circle(c, 15);
    case 1: // blue: triangle
        return Offset(RegularPolygon(V(50, 50), 16, 3), 3);
    case 2: // yellow: star
        return Star(V(50, 48), 21, 9.5f, 5);
    case 3: // green: cross
        return Union(RoundBox(c, V(16, 5.5f), 2), RoundBox(c, V(5.5f, 16), 2));
    // Number 4 lands here, and so would any other number, though Block reads its colour array with
    // the same index and so needs 0 to 4.
    default: // purple: tall diamond
        return Offset(Polygon({V(50, 26), V(63, 47), V(50, 68), V(37, 47)}), 1);
    }
}

// The colour indexes a five-element array without a range check, so it must be 0 to 4.
void Block(Raster& r, int colour, bool marks) {
    BlockBody(r, kBlockColours[colour]);
    if (marks) {
        const Shape mark = ColourBlindMark(colour);
        // Three layers from back to front: a translucent shadow 2 units lower, a dark rim 3.5
        // units wider than the mark, then the white mark. The rim keeps white readable on the
        // yellow block.
        r.Fill(Move(Offset(mark, 3.5f), V(0, 2)), kBlockColours[colour].Darker(0.6f).Alpha(0.5f));
        r.Fill(Offset(mark, 3.5f), kBlockColours[colour].Darker(0.62f));
        r.Fill(mark, pal::White);
    }
}

void BlockBottom(Raster& r) {
    BlockBody(r, pal::Slate);
    // Each pass draws one chevron from two capsules that share the point (50, y + 14). As y grows
    // downwards that shared tip is the lowest point, so both chevrons point down, with tips at 44
    // and 64.
    for (float y : {30.0f, 50.0f}) {
        r.Fill(Union(Capsule(V(32, y), V(50, y + 14), 5), Capsule(V(50, y + 14), V(68, y), 5)),
               pal::White.Alpha(0.9f));
    }
}

void BlockCount(Raster& r) {
    BlockBody(r, pal::Gray);
    r.Fill(RoundBox(V(50, 46), V(30, 28), 14), pal::Light);
    r.Stroke(RoundBox(V(50, 46), V(30, 28), 14), 2.5f, pal::Slate.Alpha(0.5f));
}

void BlockOneHit(Raster& r) {
    BlockBody(r, pal::Ice);
    r.Fill(Star(V(50, 46), 26, 7, 4), pal::White);
    r.Fill(Star(V(72, 24), 9, 3, 4), pal::White.Alpha(0.9f));
    r.Stroke(Polygon({V(16, 70), V(30, 62), V(26, 80)}), 2, pal::White.Alpha(0.55f));
}

void BlockAll(Raster& r) {
    // The same two boxes that Chunky derives for an ordinary block, written out because the body
    // here takes four colours instead of one. A change to the size or lip in BlockBody has to be
    // repeated in these numbers.
    const Shape lip = RoundBox(V(50, 53.5f), V(45, 41.5f), 20);
    const Shape body = RoundBox(V(50, 46.5f), V(45, 41.5f), 20);
    r.Fill(lip, pal::Navy.Alpha(0.35f));
    const Rgba quad[4] = {pal::Red, pal::Blue, pal::Yellow, pal::Green};
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and the high bit the row: 0 is top left, 1 top right, 2
        // bottom left and 3 bottom right. The cuts cross at the body's centre (50, 46.5), where
        // the fifth colour then sits on a white disc.
        Shape q = Intersect(body, i % 2 ? RightOf(50) : LeftOf(50));
        q = Intersect(q, i / 2 ? Below(46.5f) : Above(46.5f));
        r.Fill(q, quad[i]);
    }
    r.Fill(Circle(V(50, 46.5f), 15), pal::White);
    r.Fill(Circle(V(50, 46.5f), 11), pal::Purple);
    r.Fill(RoundBox(V(50, 14), V(30, 6), 6), pal::White.Alpha(0.22f));
}

// Thick enough to read at a 40-pixel cell, with a dark edge so it shows on yellow blocks too.
void BlockFocus(Raster& r) {
    const Shape frame = RoundBox(V(50, 50), V(41.5f, 41.5f), 20);
    // The same outline is stroked three times, widest first, so that each narrower stroke leaves
    // an edge of the previous one visible. In the reverse order the navy would cover the other
    // two.
    r.Stroke(frame, 17, pal::Navy.Alpha(0.8f));
    r.Stroke(frame, 12, Rgba::Hex(0xFFE45C));
    r.Stroke(frame, 3.5f, pal::White);
}

// ---- currencies and items ----

void Coin(Raster& r) {
    // Two discs of equal radius 5 units apart make the coin's thickness: the dark one shows only
    // as a crescent below the bright one.
    r.Fill(Circle(V(50, 53), 44), pal::GoldDark);
    r.Fill(Circle(V(50, 48), 44), pal::Gold);
    r.Stroke(Circle(V(50, 48), 33), 3, pal::GoldDark.Alpha(0.55f));
    r.Fill(Star(V(50, 50), 22, 10, 5), pal::GoldLight);
    // The ring is cut to the part above 36 and left of 46, which leaves a short highlight arc at
    // the upper left of the rim.
    r.Fill(Intersect(Ring(Circle(V(50, 48), 38), 2.5f), Intersect(Above(36), LeftOf(46))),
           pal::White.Alpha(0.6f));
}

void Gem(Raster& r) {
    const Shape gem = Polygon({V(16, 38), V(32, 16), V(68, 16), V(84, 38), V(50, 86)});
    const Rgba c = pal::Cyan;
    // The whole outline is filled with the base colour first and the facets are laid over it. They
    // share their corner points, so no gaps appear, and the middle triangle from (39, 38) and (61,
    // 38) down to (50, 86) is left bare and keeps the base colour. Moving a corner means moving it
    // in each polygon that uses it.
    r.Fill(Offset(gem, 3), c.Darker(0.62f));
    r.Fill(gem, c);
    r.Fill(Polygon({V(32, 16), V(68, 16), V(61, 38), V(39, 38)}), c.Lighter(0.45f));
    r.Fill(Polygon({V(16, 38), V(39, 38), V(50, 86)}), c.Lighter(0.18f));
    r.Fill(Polygon({V(61, 38), V(84, 38), V(50, 86)}), c.Darker(0.85f));
    r.Fill(Polygon({V(32, 16), V(39, 38), V(16, 38)}), c.Lighter(0.3f));
    r.Fill(Polygon({V(68, 16), V(84, 38), V(61, 38)}), c.Darker(0.92f));
    r.Fill(Star(V(36, 26), 7, 2, 4), pal::White.Alpha(0.9f));
}

void Heart(Raster& r, bool empty) {
    const Shape h = shape::Heart(V(50, 52), 40);
    const Rgba c = empty ? pal::Gray : pal::Pink;
    Outlined(r, h, c, c.Darker(0.7f), 3.5f);
    r.Fill(Rotate(Ellipse(V(32, 34), 9, 5.5f), V(32, 34), -40), pal::White.Alpha(0.55f));
}

void Key(Raster& r) {
    // Bow, shaft and teeth are laid out along a horizontal line, where their positions are easy to
    // read, and turned together about (50, 50) at the end.
    Shape bow = Subtract(Circle(V(27, 50), 19), Circle(V(27, 50), 8));
    Shape shaft = RoundBox(V(62, 50), V(26, 6.5f), 3);
    Shape teeth = Union(RoundBox(V(74, 61), V(4.5f, 8), 2), RoundBox(V(85, 59), V(4.5f, 6), 2));
    Shape key = Rotate(Unite({bow, shaft, teeth}), V(50, 50), -40);
    // The outline grows into the hole as well as outwards: the bow's hole of radius 8 narrows to
    // 4.5 in the dark layer, which leaves a 3.5 unit rim round it.
    Outlined(r, key, pal::Gold, pal::GoldDark, 3.5f);
    // Turned about the canvas centre like the key itself, not about its own middle, so that it
    // stays on the bow.
    r.Fill(Rotate(Ellipse(V(22, 43), 5, 3), V(50, 50), -40), pal::White.Alpha(0.6f));
}

void StarIcon(Raster& r, bool empty) {
    const Shape s = Offset(Star(V(50, 53), 40, 19, 5), 2);
    if (empty) {
        // The fill is 90 percent opaque over the slate outline shape, so a little of the slate
        // tints the grey.
        Outlined(r, s, pal::Gray.Alpha(0.9f), pal::Slate, 3.5f);
        return;
    }
    Outlined(r, s, pal::Gold, pal::GoldDark, 3.5f);
    r.Fill(Offset(Star(V(50, 53), 22, 10, 5), 1), pal::GoldLight);
}

// Item icons: a round badge in the item's colour with a white ring and a glyph on it.
void ItemBadge(Raster& r, const Rgba& c) {
    // The darker disc is 4 units lower and shows as a lip. The coloured disc is 6 units smaller in
    // radius than the white one, which leaves the white ring.
    r.Fill(Circle(V(50, 53), 45), c.Darker(kLipShade));
    r.Fill(Circle(V(50, 49), 45), pal::White);
    r.Fill(Circle(V(50, 49), 39), c);
    r.Fill(Intersect(Circle(V(50, 49), 39), Above(32)), pal::White.Alpha(0.15f));
}

void ItemHammer(Raster& r) {
    ItemBadge(r, pal::Orange);
    const Shape handle = Capsule(V(36, 72), V(58, 40), 6);
    const Shape head = Rotate(RoundBox(V(62, 36), V(20, 10), 4), V(62, 36), 35);
    Outlined(r, handle, pal::Wood, pal::Navy, 2.5f);
    Outlined(r, head, pal::Light, pal::Navy, 2.5f);
    // The highlight is placed 5 units above the head's centre but turned about that centre, (62,
    // 36), so it keeps its place along the head's upper edge if the angle is changed in both
    // lines.
    r.Fill(Rotate(RoundBox(V(62, 31), V(16, 3), 2), V(62, 36), 35), pal::White);
}

void ItemBrush(Raster& r) {
    ItemBadge(r, pal::Purple);
    const Shape handle = Capsule(V(30, 74), V(52, 48), 6);
    const Shape band = Rotate(RoundBox(V(58, 41), V(8, 9), 2), V(58, 41), 40);
    const Shape tip = Rotate(
        Offset(Polygon({V(52, 32), V(64, 32), V(64, 20), V(58, 12), V(52, 20)}), 2), V(58, 32), 40);
    Outlined(r, handle, pal::Wood, pal::Navy, 2.5f);
    Outlined(r, band, pal::Silver, pal::Navy, 2.5f);
    Outlined(r, tip, pal::Yellow, pal::Navy, 2.5f);
    r.Fill(Circle(V(28, 34), 6), pal::Red);
    r.Fill(Circle(V(72, 68), 6), pal::Green);
}

void ItemShuffle(Raster& r) {
    ItemBadge(r, pal::Green);
    const Shape a = Unite({Capsule(V(24, 36), V(38, 36), 5), Capsule(V(38, 36), V(58, 64), 5),
                           Capsule(V(58, 64), V(68, 64), 5)});
    const Shape b = Unite({Capsule(V(24, 64), V(38, 64), 5), Capsule(V(38, 64), V(58, 36), 5),
                           Capsule(V(58, 36), V(68, 36), 5)});
    // The arrowheads sit where the two strands end, at (68, 36) and (68, 64). The strands swap
    // rows between x = 38 and 58, so each one enters on one row and leaves on the other.
    const Shape heads = Union(Offset(Polygon({V(68, 26), V(80, 36), V(68, 46)}), 1.5f),
                              Offset(Polygon({V(68, 54), V(80, 64), V(68, 74)}), 1.5f));
    // The shadow is cast from the union of all parts. Filling each part separately would darken
    // the places where the translucent shadows overlap.
    r.Fill(Offset(Unite({a, b, heads}), 2.5f), pal::Navy.Alpha(0.25f));
    r.Fill(Unite({a, b, heads}), pal::White);
}

void ItemBomb(Raster& r) {
    ItemBadge(r, pal::Red);
    r.Fill(Capsule(V(58, 34), V(66, 24), 3), pal::Sand);
    Outlined(r, Circle(V(46, 56), 21), pal::Navy, pal::White, 2.5f);
    r.Fill(RoundBox(V(57, 37), V(7, 6), 2), pal::Slate);
    r.Fill(Rotate(Ellipse(V(38, 48), 6, 3.5f), V(38, 48), -40), pal::White.Alpha(0.5f));
    r.Fill(Star(V(70, 20), 11, 4.5f, 6), pal::Yellow);
    r.Fill(Star(V(70, 20), 5, 2, 6), pal::White);
}

void ItemRefill(Raster& r) {
    ItemBadge(r, pal::Blue);
    const Rgba cs[3] = {pal::Red, pal::Yellow, pal::Green};
    for (int i = 0; i < 3; ++i) {
        // The three tiles are centred at x = 34, 50 and 66. Each is a white box of half size 8
        // with a coloured one of half size 6 on top, giving a white edge of 2 units.
        const Vec2f c{34.0f + i * 16.0f, 64};
        r.Fill(RoundBox(c, V(8, 8), 3), pal::White);
        r.Fill(RoundBox(c, V(6, 6), 2), cs[i]);
    }
    r.Fill(Offset(Union(RoundBox(V(50, 36), V(15, 4), 1), RoundBox(V(50, 36), V(4, 15), 1)), 2),
           pal::White);
}

// ---- white glyphs, tinted where they are used ----

Shape GlyphShape(std::string_view name) {
    // One branch for each name, each returning a shape laid out on the 100 by 100 canvas without
    // any colour. A name given here also has to be listed in GlyphNames to become a sprite of its
    // own.
    if (name == "Close") {
        return Union(Capsule(V(28, 28), V(72, 72), 8), Capsule(V(72, 28), V(28, 72), 8));
    }
    if (name == "Back") {
        return Unite({Capsule(V(30, 50), V(76, 50), 8), Capsule(V(30, 50), V(50, 30), 8),
                      Capsule(V(30, 50), V(50, 70), 8)});
    }
    if (name == "Next") {
        return Union(Capsule(V(40, 24), V(64, 50), 9), Capsule(V(64, 50), V(40, 76), 9));
    }
    if (name == "Check") {
        return Union(Capsule(V(24, 52), V(42, 70), 8), Capsule(V(42, 70), V(78, 32), 8));
    }
    if (name == "Plus") {
        return Union(Capsule(V(24, 50), V(76, 50), 8), Capsule(V(50, 24), V(50, 76), 8));
    }
    if (name == "Minus") {
        return Capsule(V(24, 50), V(76, 50), 8);
    }
    if (name == "Play") {
        return Offset(Polygon({V(38, 28), V(74, 50), V(38, 72)}), 5);
    }
    if (name == "Pause") {
        return Union(RoundBox(V(36, 50), V(8, 24), 4), RoundBox(V(64, 50), V(8, 24), 4));
    }
    if (name == "Settings") {
        // The teeth come from a loop, and Unite only takes a list written out in place, so the
        // parts are gathered in a vector and merged by the lambda below in the same way.
        std::vector<Shape> parts{Circle(V(50, 50), 28)};
        for (int i = 0; i < 8; ++i) {
            // A tooth spans y = 8 to 26 while the disc's top is at 22, so the two overlap by 4
            // units and no gap opens as the tooth is turned in steps of 45 degrees.
            parts.push_back(Rotate(RoundBox(V(50, 17), V(8, 9), 3), V(50, 50), i * 45.0f));
        }
        Shape gear = [parts](Vec2f p) {
            float d = 1e9f;
            for (const auto& s : parts) {
                d = std::min(d, s(p));
            }
            return d;
        };
        return Subtract(gear, Circle(V(50, 50), 12));
    }
    if (name == "Home") {
        const Shape house = Offset(
            Polygon({V(50, 18), V(84, 48), V(74, 48), V(74, 80), V(26, 80), V(26, 48), V(16, 48)}),
            3);
        // The house ends at 80 + 3 = 83 after growing, and the doorway at 70 + 13 = 83, so the
        // opening reaches the ground line.
        return Subtract(house, RoundBox(V(50, 70), V(8, 13), 3));
    }
    if (name == "Music") {
        return Unite({Ellipse(V(36, 70), 13, 10), RoundBox(V(46, 44), V(3.5f, 27), 2),
                      Capsule(V(46, 20), V(68, 32), 5), Capsule(V(68, 32), V(68, 44), 4)});
    }
    if (name == "Sound") {
        const Shape speaker =
            Offset(Polygon({V(18, 40), V(34, 40), V(52, 24), V(52, 76), V(34, 60), V(18, 60)}), 3);
        // Two rings around (50, 50), limited to x above 60 and y between 20 and 80, so that they
        // stay clear of the speaker, which ends near x = 55.
        const Shape waves =
            Intersect(Union(Ring(Circle(V(50, 50), 20), 4), Ring(Circle(V(50, 50), 33), 4)),
                      Intersect(RightOf(60), Intersect(Above(80), Below(20))));
        // This wedge opens to the right from (50, 50): at x = 70 it lets through points up to 22
        // units above or below the middle. Only its zero line matters here, since its values are
        // not true distances.
        return Union(speaker, Intersect(waves, [](Vec2f p) {
                         return std::fabs(p.y - 50) - (p.x - 50) * 1.1f;
                     }));
    }
    if (name == "Rotate") {
        const Shape arc =
            Subtract(Ring(Circle(V(50, 52), 25), 7), Intersect(RightOf(50), Above(52)));
        return Union(arc, Offset(Polygon({V(50, 14), V(66, 27), V(50, 40)}), 2));
    }
    if (name == "Trash") {
        const Shape body = Offset(Polygon({V(28, 36), V(72, 36), V(67, 82), V(33, 82)}), 2);
        const Shape slots =
            Unite({RoundBox(V(41, 58), V(2.5f, 14), 2), RoundBox(V(50, 58), V(2.5f, 14), 2),
                   RoundBox(V(59, 58), V(2.5f, 14), 2)});
        // The slots are cut from the bin before the lid and the handle are added. Cutting the
        // finished union would work on those parts too if they were ever moved lower.
        return Unite({Subtract(body, slots), RoundBox(V(50, 27), V(28, 4.5f), 3),
                      Ring(RoundBox(V(50, 20), V(9, 5), 4), 3)});
    }
    if (name == "Move") {
        const Shape cross =
            Union(Capsule(V(26, 50), V(74, 50), 5), Capsule(V(50, 26), V(50, 74), 5));
        // A single upward arrowhead, turned about the canvas centre to give all four ends of the
        // cross.
        auto head = [](float deg) {
            return Rotate(Offset(Polygon({V(50, 12), V(62, 26), V(38, 26)}), 2), V(50, 50), deg);
        };
        return Unite({cross, head(0), head(90), head(180), head(270)});
    }
    if (name == "Edit") {
        // The pencil is built upright and turned at the end. Cutting the body below 72 while the
        // tip starts near 79 leaves the gap that separates the two.
        const Shape body = RoundBox(V(50, 50), V(9, 28), 3);
        const Shape tip = Offset(Polygon({V(42, 80), V(58, 80), V(50, 94)}), 1);
        return Rotate(Union(Subtract(body, Below(72)), tip), V(50, 52), 45);
    }
    if (name == "Lock") {
        // The shackle is a rounded ring whose lower part is cut off at y = 56. The lock's body
        // starts at 43, so the cut ends are hidden inside it.
        const Shape shackle = Intersect(Ring(RoundBox(V(50, 42), V(17, 22), 17), 5), Above(56));
        return Union(shackle,
                     Subtract(RoundBox(V(50, 64), V(27, 21), 7),
                              Union(Circle(V(50, 60), 6), RoundBox(V(50, 70), V(3, 8), 2))));
    }
    if (name == "Info") {
        return Union(Circle(V(50, 26), 8), RoundBox(V(50, 62), V(7, 22), 5));
    }
    if (name == "Video") {
        return Union(RoundBox(V(40, 50), V(25, 20), 7),
                     Offset(Polygon({V(66, 50), V(86, 34), V(86, 66)}), 2));
    }
    if (name == "Cart") {
        const Shape basket = Offset(Polygon({V(22, 30), V(80, 30), V(72, 60), V(30, 60)}), 3);
        return Unite({basket, Capsule(V(10, 22), V(22, 22), 4), Capsule(V(22, 22), V(30, 60), 4),
                      Circle(V(36, 76), 7), Circle(V(68, 76), 7)});
    }
    if (name == "List") {
        std::vector<Shape> rows;
        return Unite({Circle(V(24, 28), 6), Circle(V(24, 50), 6), Circle(V(24, 72), 6),
                      Capsule(V(40, 28), V(78, 28), 5), Capsule(V(40, 50), V(78, 50), 5),
                      Capsule(V(40, 72), V(78, 72), 5)});
    }
    if (name == "Eye") {
        // Two circles of radius 52 centred 76 units apart overlap in a lens from y = 36 to 64.
        // Taking away the same lens shrunk by 6 leaves its rim, and the pupil is added last so
        // that it is not cut.
        const Shape lens = Intersect(Circle(V(50, 88), 52), Circle(V(50, 12), 52));
        return Union(
            Subtract(lens, Offset(Intersect(Circle(V(50, 88), 52), Circle(V(50, 12), 52)), -6)),
            Circle(V(50, 50), 11));
    }
    if (name == "Hammer") {
        return Union(Capsule(V(30, 78), V(54, 44), 6),
                     Rotate(RoundBox(V(60, 34), V(22, 10), 4), V(60, 34), 35));
    }
    if (name == "Sofa") {
        return Unite({RoundBox(V(50, 62), V(34, 12), 6), RoundBox(V(50, 42), V(26, 14), 6),
                      RoundBox(V(17, 54), V(8, 17), 5), RoundBox(V(83, 54), V(8, 17), 5),
                      RoundBox(V(24, 78), V(4, 6), 2), RoundBox(V(76, 78), V(4, 6), 2)});
    }
    if (name == "Exit") {
        const Shape door =
            Subtract(RoundBox(V(38, 50), V(22, 32), 4), RoundBox(V(38, 50), V(15, 25), 2));
        return Unite({door, Capsule(V(50, 50), V(84, 50), 5),
                      Offset(Polygon({V(76, 40), V(88, 50), V(76, 60)}), 2)});
    }
    if (name == "Star") {
        return Offset(Star(V(50, 53), 38, 17, 5), 2);
    }
    if (name == "Heart") {
        return shape::Heart(V(50, 52), 38);
    }
    if (name == "Gift") {
        // The ribbon gaps are 1 unit taller than half the box and half the lid, 21 against 20 and
        // 8 against 7, so the cut passes through both edges without leaving a sliver.
        return Unite({Subtract(RoundBox(V(50, 64), V(30, 20), 4), RoundBox(V(50, 64), V(5, 21), 0)),
                      Subtract(RoundBox(V(50, 40), V(34, 7), 3), RoundBox(V(50, 40), V(5, 8), 0)),
                      Ring(Rotate(Ellipse(V(40, 24), 10, 6), V(40, 24), 25), 3),
                      Ring(Rotate(Ellipse(V(60, 24), 10, 6), V(60, 24), -25), 3)});
    }
    if (name == "Ranking") {
        // The centres and half heights are paired to give one base line: 56 + 28, 66 + 18 and 72 +
        // 12 all make 84. Changing a bar's height means moving its centre too.
        return Unite({RoundBox(V(50, 56), V(14, 28), 3), RoundBox(V(22, 66), V(12, 18), 3),
                      RoundBox(V(78, 72), V(12, 12), 3)});
    }
    if (name == "Share") {
        return Unite({Circle(V(28, 50), 11), Circle(V(72, 26), 11), Circle(V(72, 74), 11),
                      Capsule(V(28, 50), V(72, 26), 4), Capsule(V(28, 50), V(72, 74), 4)});
    }
    if (name == "Refresh") {
        const Shape arc =
            Subtract(Ring(Circle(V(50, 50), 26), 7), Intersect(LeftOf(50), Below(50)));
        return Unite({arc, Offset(Polygon({V(12, 52), V(36, 52), V(24, 66)}), 2)});
    }
    // An empty function stands for an unknown name. Glyph, PlateIcon and SettingsIcon use the
    // result without testing it, so the names they pass must match one of the branches above.
    return nullptr;
}

// TheBook makes one Glyph_ sprite from each entry, so each name here needs its branch in
// GlyphShape.
const std::vector<std::string>& GlyphNames() {
    static const std::vector<std::string> names = {
        "Close",    "Back", "Next",  "Check", "Plus",    "Minus", "Play",   "Pause",
        "Settings", "Home", "Music", "Sound", "Rotate",  "Trash", "Move",   "Edit",
        "Lock",     "Info", "Video", "Cart",  "List",    "Eye",   "Hammer", "Sofa",
        "Exit",     "Star", "Heart", "Gift",  "Ranking", "Share", "Refresh"};
    return names;
}

void Glyph(Raster& r, std::string_view name) {
    const Shape s = GlyphShape(name);
    // The same shape 3 units lower and almost transparent gives a faint shadow, which keeps a
    // white glyph visible on a light background. It has to be painted before the glyph.
    r.Fill(Move(s, V(0, 3)), pal::Navy.Alpha(0.18f));
    r.Fill(s, pal::White);
}

// ---- coloured icons ----

void Crown(Raster& r, Vec2f at, float k) {
    // Maps a point of the 100-unit drawing to a copy scaled by k whose middle lies at the given
    // position: with k = 0.62 around (50, 50), x = 14 becomes 50 - 36 * 0.62 = 27.68. It moves
    // points only, so radii, half sizes and line widths below are multiplied by k themselves.
    auto P = [&](float x, float y) { return V(at.x + (x - 50) * k, at.y + (y - 50) * k); };
    const Shape crown = Offset(
        Polygon({P(18, 72), P(14, 32), P(34, 50), P(50, 24), P(66, 50), P(86, 32), P(82, 72)}),
        3 * k);
    Outlined(r, crown, pal::Gold, pal::GoldDark, 3 * k);
    r.Fill(RoundBox(P(50, 70), V(32 * k, 5 * k), 2 * k), pal::GoldDark.Alpha(0.6f));
    r.Fill(Circle(P(50, 54), 6 * k), pal::Red);
    r.Fill(Circle(P(30, 60), 4.5f * k), pal::Cyan);
    r.Fill(Circle(P(70, 60), 4.5f * k), pal::Cyan);
}

void Trophy(Raster& r) {
    // The cup is the lower part of a circle, cut at y = 22, with a flat rim laid over the cut.
    const Shape bowl =
        Union(RoundBox(V(50, 22), V(27, 6), 2), Intersect(Circle(V(50, 24), 27), Below(22)));
    const Shape handles = Union(Intersect(Ring(Circle(V(24, 36), 11), 3.5f), LeftOf(28)),
                                Intersect(Ring(Circle(V(76, 36), 11), 3.5f), RightOf(72)));
    const Shape stem = Union(RoundBox(V(50, 62), V(6, 12), 2), RoundBox(V(50, 80), V(22, 7), 3));
    // Joined before outlining, so the dark line runs round the trophy as a whole and not between
    // cup, handles and stem.
    Outlined(r, Unite({bowl, handles, stem}), pal::Gold, pal::GoldDark, 3);
    r.Fill(Star(V(50, 34), 11, 5, 5), pal::GoldLight);
    r.Fill(RoundBox(V(50, 80), V(12, 2.5f), 1), pal::GoldDark.Alpha(0.6f));
}

void Medal(Raster& r, const Rgba& c) {
    // Both ribbons end on the same edge from (42, 44) to (58, 44), which the disc, reaching up to
    // 34, covers afterwards. The red one is painted second and so lies on top at the crossing.
    r.Fill(Offset(Polygon({V(28, 8), V(44, 8), V(58, 44), V(42, 44)}), 1), pal::Blue);
    r.Fill(Offset(Polygon({V(56, 8), V(72, 8), V(58, 44), V(42, 44)}), 1), pal::Red);
    Outlined(r, Circle(V(50, 62), 28), c, c.Darker(0.7f), 3.5f);
    r.Fill(Star(V(50, 63), 15, 7, 5), c.Lighter(0.45f));
}

void GiftIcon(Raster& r) {
    const Rgba box = pal::Red;
    Outlined(r, RoundBox(V(50, 64), V(31, 22), 4), box, box.Darker(0.7f));
    Outlined(r, RoundBox(V(50, 40), V(36, 8), 3), box.Darker(0.9f), box.Darker(0.7f));
    r.Fill(RoundBox(V(50, 58), V(6, 28), 1), pal::Yellow);
    const Shape bow = Union(Rotate(Ellipse(V(38, 24), 11, 7), V(38, 24), 25),
                            Rotate(Ellipse(V(62, 24), 11, 7), V(62, 24), -25));
    Outlined(r, Subtract(bow, Union(Circle(V(38, 25), 3.5f), Circle(V(62, 25), 3.5f))), pal::Yellow,
             pal::GoldDark, 2.5f);
    r.Fill(Circle(V(50, 30), 6), pal::GoldDark);
}

void Chest(Raster& r) {
    Outlined(r, RoundBox(V(50, 64), V(36, 22), 4), pal::Wood, pal::WoodDark);
    // The lid is a low box plus the upper half of an ellipse. The ellipse is cut at its own centre
    // line, y = 36, where it is as wide as the box, so the sides continue without a step.
    Outlined(
        r,
        Union(RoundBox(V(50, 38), V(36, 10), 3), Intersect(Ellipse(V(50, 36), 36, 18), Above(36))),
        pal::Wood.Lighter(0.1f), pal::WoodDark);
    r.Fill(RoundBox(V(50, 50), V(36, 4), 1), pal::Gold);
    r.Fill(RoundBox(V(22, 56), V(4, 28), 1), pal::Gold);
    r.Fill(RoundBox(V(78, 56), V(4, 28), 1), pal::Gold);
    Outlined(r, RoundBox(V(50, 54), V(8, 10), 3), pal::Gold, pal::GoldDark, 2);
    r.Fill(Circle(V(50, 53), 2.5f), pal::Navy);
}

void PadlockIcon(Raster& r) {
    // The cut at y = 56 leaves open lower ends on the shackle. The body reaches up to 42 and must
    // be painted after the shackle to cover them.
    const Shape shackle = Intersect(Ring(RoundBox(V(50, 40), V(17, 22), 17), 6), Above(56));
    r.Fill(Offset(shackle, 2.5f), pal::Slate);
    r.Fill(shackle, pal::Silver);
    Outlined(r, RoundBox(V(50, 64), V(29, 22), 7), pal::Gold, pal::GoldDark);
    r.Fill(Union(Circle(V(50, 60), 6), RoundBox(V(50, 70), V(3, 8), 2)), pal::GoldDark);
}

void Clock(Raster& r) {
    Outlined(r, Circle(V(50, 50), 40), pal::White, pal::Navy, 4);
    for (int i = 0; i < 12; ++i) {
        // Each mark starts at twelve o'clock and is turned by 30 degrees a step. When i is a
        // multiple of 3 the remainder is 0 and the larger dot of radius 3 is used, so the quarters
        // stand out.
        r.Fill(Rotate(Circle(V(50, 18), i % 3 ? 1.8f : 3), V(50, 50), i * 30.0f), pal::Slate);
    }
    r.Fill(Capsule(V(50, 50), V(50, 26), 3.5f), pal::Navy);
    r.Fill(Capsule(V(50, 50), V(66, 58), 3.5f), pal::Red);
    r.Fill(Circle(V(50, 50), 4.5f), pal::Navy);
}

void Globe(Raster& r) {
    const Shape ball = Circle(V(50, 50), 40);
    r.Fill(Offset(ball, 3), pal::Blue.Darker(0.65f));
    r.Fill(ball, pal::Blue);
    const Shape land =
        Unite({Rotate(Ellipse(V(34, 36), 14, 9), V(34, 36), -20), Ellipse(V(42, 62), 9, 16),
               Rotate(Ellipse(V(70, 44), 12, 18), V(70, 44), 25)});
    // The green ellipses reach past the globe in places, so they are clipped to the ball to keep
    // the blue outline unbroken.
    r.Fill(Intersect(land, ball), pal::Green);
    r.Fill(Intersect(Rotate(Ellipse(V(36, 28), 10, 4), V(36, 28), -30), ball),
           pal::White.Alpha(0.35f));
}

void Flag(Raster& r) {
    r.Fill(Capsule(V(24, 14), V(24, 88), 4), pal::Slate);
    r.Fill(Circle(V(24, 13), 6), pal::Gold);
    const Shape cloth = [](Vec2f p) {
        // One full sine period over the flag's 58 units of width, 5 units high. At x = 42.5 a
        // quarter of the period has passed, so wave is 5 and the cloth there runs from y = 25 to
        // 63.
        const float wave = std::sin((p.x - 28) / 58.0f * 6.28318f) * 5.0f;
        const float top = 20 + wave, bottom = 58 + wave;
        // Height is measured straight up and down, not at right angles to the wavy edge, so the
        // outline gets a little thinner where the edge slopes.
        const float dy = std::max(top - p.y, p.y - bottom);
        const float dx = std::max(28 - p.x, p.x - 86);
        return std::max(dx, dy);
    };
    Outlined(r, cloth, pal::Red, pal::Red.Darker(0.7f), 3);
    // The stripe repeats the cloth's wave formula and follows 39, the middle between 20 and 58. If
    // the two formulas differ, the stripe drifts away from the cloth.
    r.Fill(Intersect(cloth,
                     [](Vec2f p) {
                         const float wave = std::sin((p.x - 28) / 58.0f * 6.28318f) * 5.0f;
                         return std::fabs(p.y - (39 + wave)) - 5;
                     }),
           pal::White);
}

void Calendar(Raster& r) {
    Outlined(r, RoundBox(V(50, 54), V(38, 34), 8), pal::White, pal::Navy);
    r.Fill(Intersect(RoundBox(V(50, 54), V(38, 34), 8), Above(36)), pal::Red);
    r.Fill(Capsule(V(32, 14), V(32, 28), 4), pal::Navy);
    r.Fill(Capsule(V(68, 14), V(68, 28), 4), pal::Navy);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Twelve day marks with centres at x = 26, 42, 58 and 74 and y = 48, 61 and 74. The
            // single red one, row 1 and column 2, is at (58, 61).
            r.Fill(RoundBox(V(26 + col * 16.0f, 48 + row * 13.0f), V(4.5f, 3.5f), 1.5f),
                   row == 1 && col == 2 ? pal::Red : pal::Gray);
        }
    }
}

void VideoIcon(Raster& r) {
    Chunky(r, V(50, 50), V(42, 32), 14, pal::Red, 6, 0.2f);
    // The triangle is centred on y = 47, not 50, because the 6-unit lip moves the middle of the
    // button's face up by 3.
    r.Fill(Offset(Polygon({V(42, 34), V(64, 47), V(42, 60)}), 3), pal::White);
}

void StoreIcon(Raster& r) {
    Outlined(r, RoundBox(V(50, 62), V(34, 24), 4), pal::Cream, pal::Navy, 3);
    r.Fill(RoundBox(V(50, 72), V(9, 14), 2), pal::Wood);
    const Shape awning = RoundBox(V(50, 34), V(40, 12), 5);
    r.Fill(Offset(awning, 3), pal::Navy);
    // Five stripes of 16 units fill the awning's width from 10 to 90 exactly, and the odd count
    // puts red at both ends. Clipping each one to the awning keeps its rounded corners.
    for (int i = 0; i < 5; ++i) {
        const float x0 = 10 + i * 16.0f;
        r.Fill(Intersect(awning, Intersect(RightOf(x0), LeftOf(x0 + 16))),
               i % 2 ? pal::White : pal::Red);
    }
    r.Fill(Intersect(Offset(awning, 3), Below(42)), pal::Navy.Alpha(0.15f));
}

void RankingIcon(Raster& r) {
    // The three steps stand on a common line: 60 + 26, 70 + 16 and 75 + 11 are all 86. Keep these
    // sums equal when a height changes.
    Outlined(r, RoundBox(V(50, 60), V(15, 26), 3), pal::Gold, pal::GoldDark);
    Outlined(r, RoundBox(V(22, 70), V(13, 16), 3), pal::Silver, pal::Slate);
    Outlined(r, RoundBox(V(78, 75), V(13, 11), 3), pal::Bronze, pal::Bronze.Darker(0.7f));
    r.Fill(Star(V(50, 20), 12, 5, 5), pal::Gold);
}

void AchievementIcon(Raster& r) {
    const Shape shield =
        Offset(Polygon({V(50, 12), V(82, 24), V(78, 56), V(50, 88), V(22, 56), V(18, 24)}), 3);
    Outlined(r, shield, pal::Purple, pal::Purple.Darker(0.65f), 3.5f);
    r.Fill(Intersect(shield, LeftOf(50)), pal::White.Alpha(0.12f));
    r.Fill(Offset(Star(V(50, 48), 20, 9, 5), 1), pal::Gold);
}

void BuildIcon(Raster& r) {
    Outlined(r, RoundBox(V(50, 78), V(36, 9), 3), pal::Red.Darker(0.9f), pal::Red.Darker(0.6f));
    Outlined(r, Capsule(V(34, 70), V(60, 34), 6), pal::Wood, pal::WoodDark);
    Outlined(r, Rotate(RoundBox(V(64, 28), V(22, 10), 4), V(64, 28), 35), pal::Silver, pal::Slate);
}

void FurnitureIcon(Raster& r) {
    const Rgba c = pal::Orange;
    Outlined(r, RoundBox(V(50, 42), V(26, 15), 7), c, c.Darker(0.65f));
    Outlined(r, RoundBox(V(50, 62), V(34, 12), 6), c.Lighter(0.15f), c.Darker(0.65f));
    Outlined(r, RoundBox(V(17, 56), V(8, 17), 5), c.Darker(0.9f), c.Darker(0.65f));
    Outlined(r, RoundBox(V(83, 56), V(8, 17), 5), c.Darker(0.9f), c.Darker(0.65f));
    r.Fill(RoundBox(V(24, 80), V(4, 5), 2), pal::WoodDark);
    r.Fill(RoundBox(V(76, 80), V(4, 5), 2), pal::WoodDark);
}

void SettingsIcon(Raster& r) {
    const Shape gear = GlyphShape("Settings");
    Outlined(r, gear, pal::Silver, pal::Slate, 3.5f);
    // This ring follows the edge of the hole that the Settings glyph cuts with radius 12, so the
    // two radii have to change together.
    r.Fill(Ring(Circle(V(50, 50), 12), 2), pal::Slate);
}

void VipIcon(Raster& r) {
    Outlined(r, Circle(V(50, 50), 42), pal::Purple, pal::Purple.Darker(0.65f), 3.5f);
    Crown(r, V(50, 50), 0.62f);
}

// A round plate with a glyph on it, one picture so that it fades as one: the tower edit's
// floating icons.
void PlateIcon(Raster& r, const Rgba& plate, std::string_view glyph) {
    Outlined(r, Circle(V(50, 50), 44), plate, plate.Darker(0.65f), 4.0f);
    // The name is written in the code at each call, and must be one that GlyphShape knows.
    const Shape g = GlyphShape(glyph);
    constexpr float k = 0.6f;
    // Shrinks the glyph to 60 percent about the centre by sampling it at a stretched position: the
    // plate's x = 80 reads the glyph's 50 + 30 / 0.6 = 100. The result is multiplied by k to turn
    // the glyph's distances back into the plate's units. Without that they would come out about
    // 1.67 times too large and the smoothed edge would be too narrow.
    const Shape small = [g](Vec2f p) { return g(V(50 + (p.x - 50) / k, 50 + (p.y - 50) / k)) * k; };
    r.Fill(small, pal::White);
}

// A wall layout as seen from the room's open corner: the floor a rhombus, the left and right
// walls rising from its back edges; a closed block is a solid cube, a bare lot a dashed floor.
void WallLayoutIcon(Raster& r, bool left, bool right, bool bottom, bool closed, bool bare) {
    // The four floor corners, named as seen on the canvas. Walls and cube faces reuse them
    // together with up, which lifts a point by 36 units, so the pieces meet at their corners by
    // construction.
    const Vec2f back = V(50, 48), west = V(12, 64), front = V(50, 82), east = V(88, 64);
    auto up = [](Vec2f p) { return V(p.x, p.y - 36); };
    const Shape floor = Polygon({back, west, front, east});
    const Rgba wall = pal::Cream.Darker(0.92f), line = pal::WoodDark;
    // Closed comes before bare, and either one returns early, so the left, right and bottom flags
    // count only when both are false. The cube's two visible sides go first and the top last, so
    // the top's outline covers the upper edges of the sides.
    if (closed) {
        Outlined(r, Polygon({west, front, up(front), up(west)}), pal::Sand.Darker(0.85f), line);
        Outlined(r, Polygon({front, east, up(east), up(front)}), pal::Sand.Darker(0.7f), line);
        Outlined(r, Polygon({up(back), up(west), up(front), up(east)}), pal::Sand, line);
        return;
    }
    if (bare) {
        r.Fill(floor, pal::Leaf.Alpha(0.35f));
        r.Stroke(floor, 2.0f, pal::Slate.Alpha(0.7f));
        return;
    }
    // The faint floor outline is drawn in each of these layouts, so the room can still be read
    // when only a wall is set. Walls follow the floor because they stand on its back edges.
    r.Stroke(floor, 2.0f, pal::Slate.Alpha(0.45f));
    if (bottom)
        Outlined(r, floor, pal::Wood, line);
    if (left)
        Outlined(r, Polygon({back, west, up(west), up(back)}), wall, line);
    if (right)
        Outlined(r, Polygon({back, east, up(east), up(back)}), wall.Darker(0.9f), line);
}

void ArrowDown(Raster& r) {
    const Shape arrow = Offset(
        Polygon({V(36, 10), V(64, 10), V(64, 48), V(82, 48), V(50, 86), V(18, 48), V(36, 48)}), 3);
    Outlined(r, arrow, pal::Yellow, pal::GoldDark, 3.5f);
}

void Hand(Raster& r) {
    const Rgba skin = Rgba::Hex(0xFFD9B8);
    const Rgba line = Rgba::Hex(0xB97A4B);
    const Shape finger = Capsule(V(40, 14), V(40, 52), 8);
    const Shape fingers =
        Unite({Capsule(V(54, 44), V(54, 56), 7.5f), Capsule(V(67, 48), V(67, 60), 7),
               Capsule(V(79, 54), V(79, 64), 6.5f)});
    const Shape palm = RoundBox(V(58, 70), V(24, 18), 12);
    const Shape thumb = Capsule(V(26, 64), V(38, 76), 7);
    const Shape hand = Unite({finger, fingers, palm, thumb});
    // Finger, fingers, palm and thumb are one union before the outline is added. Outlining them
    // one by one would draw lines across the palm.
    Outlined(r, hand, skin, line, 3.5f);
    r.Fill(Intersect(RoundBox(V(40, 18), V(5, 4), 3), finger), pal::White.Alpha(0.7f));
}

// ---- weather and sky ----

Shape CloudShape(Vec2f c, float k) {
    // The same mapping as in Crown: points are scaled about the cloud's centre, and the radii
    // below take the factor k separately.
    auto P = [&](float x, float y) { return V(c.x + (x - 50) * k, c.y + (y - 50) * k); };
    return Unite({Circle(P(36, 52), 16 * k), Circle(P(56, 42), 21 * k), Circle(P(72, 56), 13 * k),
                  RoundBox(P(52, 60), V(30 * k, 10 * k), 10 * k)});
}

void Sun(Raster& r) {
    for (int i = 0; i < 8; ++i) {
        // One ray at the top, repeated every 45 degrees about the centre. The disc is painted
        // afterwards, so its outline stays whole.
        r.Fill(Rotate(Capsule(V(50, 8), V(50, 18), 4.5f), V(50, 50), i * 45.0f), pal::Orange);
    }
    Outlined(r, Circle(V(50, 50), 24), pal::Yellow, pal::Orange, 3);
    r.Fill(Rotate(Ellipse(V(42, 40), 7, 4), V(42, 40), -40), pal::White.Alpha(0.5f));
}

// The y given here is where the middle of the 100-unit cloud drawing goes. The weather icons raise
// it to about 40 to make room for rain, snow or lightning below.
void Cloud(Raster& r, const Rgba& c, float y = 50) {
    const Shape s = CloudShape(V(50, y), 1.0f);
    Outlined(r, s, c, c.Darker(0.78f), 3);
}

void Drop(Raster& r, Vec2f at, float k, const Rgba& c) {
    // A circle for the belly and a triangle for the point. The triangle's base lies 2k above the
    // circle's centre, where a circle of radius 6k is about 5.66k wide to each side, so the
    // corners at 5.6k meet it with no visible shoulder.
    const Shape drop = Union(Circle(V(at.x, at.y + 4 * k), 6 * k),
                             Polygon({V(at.x, at.y - 9 * k), V(at.x + 5.6f * k, at.y + 2 * k),
                                      V(at.x - 5.6f * k, at.y + 2 * k)}));
    r.Fill(drop, c);
}

Shape FlakeShape(Vec2f c, float len, float w) {
    std::vector<Shape> arms;
    // Each arm runs right through the centre, so three of them at 0, 60 and 120 degrees give the
    // six points of a flake.
    for (int i = 0; i < 3; ++i) {
        arms.push_back(Rotate(Capsule(V(c.x, c.y - len), V(c.x, c.y + len), w), c, i * 60.0f));
    }
    return Unite({arms[0], arms[1], arms[2]});
}

Shape BoltShape() {
    return Offset(
        Polygon({V(54, 8), V(26, 54), V(46, 54), V(38, 92), V(74, 40), V(52, 40), V(64, 8)}), 1);
}

void WeatherIcon(Raster& r, int kind) {
    // The numbers follow the weather list in TheBook: 0 Clear, 1 Cloudy, 2 Rainy, 3 Thunder, and
    // whatever is left is Snow. The two orders must be kept the same.
    switch (kind) {
    case 0:
        Sun(r);
        return;
    case 1:
        r.Fill(Move(CloudShape(V(60, 38), 0.6f), V(0, 0)), pal::Gray);
        Cloud(r, pal::White, 56);
        return;
    case 2:
        Cloud(r, pal::Light, 40);
        for (int i = 0; i < 3; ++i) {
            // The remainder of i by 2 lowers the middle drop by 6 units, giving centres at (32,
            // 80), (50, 86) and (68, 80).
            Drop(r, V(32 + i * 18.0f, 80 + (i % 2) * 6.0f), 1.0f, pal::Blue);
        }
        return;
    case 3:
        Cloud(r, pal::Slate, 38);
        Outlined(r, Move(BoltShape(), V(0, 10)), pal::Yellow, pal::GoldDark, 2.5f);
        return;
    default:
        Cloud(r, pal::Light, 40);
        for (int i = 0; i < 3; ++i) {
            const Vec2f c{30 + i * 20.0f, 78 + (i % 2) * 6.0f};
            // White flakes would vanish on a light background, so each one gets a translucent blue
            // edge 2 units wide underneath.
            r.Fill(Offset(FlakeShape(c, 8, 2), 2), pal::Blue.Alpha(0.5f));
            r.Fill(FlakeShape(c, 8, 2), pal::White);
        }
        return;
    }
}

void Balloon(Raster& r, const Rgba& c) {
    const Shape body = Ellipse(V(50, 42), 30, 36);
    const Shape knot = Offset(Polygon({V(45, 84), V(55, 84), V(50, 77)}), 1);
    // Body and knot are joined first, so that no outline is drawn between them.
    Outlined(r, Union(body, knot), c, c.Darker(0.7f), 3);
    r.Fill(Rotate(Ellipse(V(36, 28), 6, 11), V(36, 28), 30), pal::White.Alpha(0.45f));
}

// ---- interface frames (nine-sliced) ----

void Button(Raster& r, const Rgba& c) {
    // Drawn on a 96 px square at 1 unit per pixel; borders keep the corners, the lip and the
    // gloss out of the stretched middle.
    Chunky(r, V(48, 48), V(44, 44), 22, c, 8, 0.25f);
}

void Panel(Raster& r) {
    // The shadow is the same box 4 units lower and is painted first. The sand box then forms the
    // frame round the smaller cream one.
    r.Fill(RoundBox(V(64, 67), V(60, 59), 30), pal::Navy.Alpha(0.18f));
    r.Fill(RoundBox(V(64, 63), V(60, 59), 30), pal::Sand);
    r.Fill(RoundBox(V(64, 63), V(53, 52), 24), pal::Cream);
}

void PanelDark(Raster& r) {
    r.Fill(RoundBox(V(32, 32), V(30, 30), 16), pal::Navy.Alpha(0.88f));
}

void PanelInner(Raster& r) {
    r.Fill(RoundBox(V(32, 32), V(30, 30), 14), Rgba::Hex(0xF4E5CA));
    r.Fill(Intersect(Ring(RoundBox(V(32, 32), V(30, 30), 14), 1.5f), Above(20)),
           Rgba::Hex(0xD9BF94));
}

void PanelHeader(Raster& r) {
    Chunky(r, V(48, 48), V(44, 40), 20, pal::Orange, 8, 0.2f);
}

void PanelRow(Raster& r) {
    r.Fill(RoundBox(V(32, 34), V(30, 28), 14), Rgba::Hex(0xDCE3EE));
    r.Fill(RoundBox(V(32, 30), V(30, 28), 14), pal::White);
}

void Tab(Raster& r, bool on) {
    const Rgba c = on ? pal::Cream : pal::Sand.Darker(0.92f);
    // The box runs from y = 4 to 120 on a canvas 96 units high, so its lower corners fall outside
    // the picture. The tab has round corners at the top and a straight cut at the bottom.
    r.Fill(RoundBox(V(48, 62), V(44, 58), 22), c);
    if (!on) {
        r.Fill(Intersect(RoundBox(V(48, 62), V(44, 58), 22), Below(88)), pal::Navy.Alpha(0.08f));
    }
}

// A wide bar, so a filled (cut, not sliced) gauge keeps its rounded ends; 200 x 38 units.
void Gauge(Raster& r, const Rgba& c, bool back) {
    // The radius equals the half height of 18, which makes the ends full half circles.
    const Shape bar = RoundBox(V(100, 19), V(98, 18), 18);
    // The background version ignores the colour passed in and uses translucent navy, without shade
    // or highlight.
    if (back) {
        r.Fill(bar, pal::Navy.Alpha(0.35f));
        return;
    }
    r.Fill(bar, c);
    // The shade is clipped to the bar, otherwise the straight cut would spill past the rounded
    // ends.
    r.Fill(Intersect(bar, Below(27)), c.Darker(0.85f));
    r.Fill(RoundBox(V(100, 9), V(88, 3.5f), 3.5f), pal::White.Alpha(0.35f));
}

void Toggle(Raster& r, bool on) {
    const Rgba c = on ? pal::Green : pal::Gray;
    r.Fill(RoundBox(V(48, 26), V(44, 22), 22), c.Darker(kLipShade));
    r.Fill(RoundBox(V(48, 24), V(44, 21), 21), c);
    // The two knob positions lie 22 units to either side of the middle at x = 48, so both states
    // have the same margin.
    const float x = on ? 70.0f : 26.0f;
    r.Fill(Circle(V(x, 26), 17), pal::Navy.Alpha(0.2f));
    r.Fill(Circle(V(x, 24), 17), pal::White);
}

void InputFrame(Raster& r) {
    r.Fill(RoundBox(V(32, 32), V(30, 30), 12), Rgba::Hex(0xC9D1DE));
    r.Fill(RoundBox(V(32, 32), V(27, 27), 10), pal::White);
}

void Slot(Raster& r) {
    r.Fill(RoundBox(V(32, 33), V(30, 29), 14), Rgba::Hex(0xE2CFA9));
    r.Fill(RoundBox(V(32, 31), V(30, 29), 14), Rgba::Hex(0xFFFDF8));
}

void Ribbon(Raster& r) {
    const Rgba c = pal::Red;
    // The notched tails are painted first because the band, reaching from x = 18 to 110, has to
    // cover their inner ends at 28 and 100.
    r.Fill(Offset(Polygon({V(4, 30), V(28, 30), V(28, 74), V(4, 74), V(14, 52)}), 1),
           c.Darker(0.7f));
    r.Fill(Offset(Polygon({V(124, 30), V(100, 30), V(100, 74), V(124, 74), V(114, 52)}), 1),
           c.Darker(0.7f));
    Chunky(r, V(64, 44), V(46, 28), 10, c, 6, 0.18f);
}

void BadgeDot(Raster& r) {
    r.Fill(Circle(V(24, 24), 22), pal::White);
    r.Fill(Circle(V(24, 24), 17), pal::Red);
}

void BadgePill(Raster& r, const Rgba& c) {
    // The radius matches the half height in both boxes, so the ends are round, and the difference
    // of 4 units between them is the white rim.
    r.Fill(RoundBox(V(32, 26), V(30, 22), 22), pal::White);
    r.Fill(RoundBox(V(32, 26), V(26, 18), 18), c);
}

// ---- glows, particles and plain shapes (white, tinted where used) ----

void Glow(Raster& r) {
    // The fade starts at radius 4 and lasts 46 units, so it reaches zero at 50, just at the canvas
    // edge. A larger softness would show the square border of the picture.
    r.FillSoft(Circle(V(50, 50), 4), pal::White.Alpha(0.9f), 46);
}

void GlowRay(Raster& r) {
    // Twelve thin wedges with their points at the centre, 30 degrees apart. They are collected in
    // a loop and merged with the smallest distance, as for the gear glyph.
    std::vector<Shape> rays;
    for (int i = 0; i < 12; ++i) {
        rays.push_back(Rotate(Polygon({V(50, 50), V(46, 2), V(54, 2)}), V(50, 50), i * 30.0f));
    }
    Shape all = [rays](Vec2f p) {
        float d = 1e9f;
        for (const auto& s : rays) {
            d = std::min(d, s(p));
        }
        return d;
    };
    // Clipping at radius 44 rounds off the outer ends of the wedges, and with the 2.5 units of
    // softness the light still ends inside the canvas. The centre glow comes second to hide the
    // point where the wedges meet.
    r.FillSoft(Intersect(all, Circle(V(50, 50), 44)), pal::White.Alpha(0.55f), 2.5f);
    r.FillSoft(Circle(V(50, 50), 6), pal::White.Alpha(0.7f), 20);
}

// Across the band the solid part covers x = 12 to 20 and the fade adds 10 on each side, so it runs
// out at 2 and 30, within the 32 units of width.
void GlowBar(Raster& r) {
    // 32 x 100 design units: a soft vertical light band for glow sweeps.
    r.FillSoft(RoundBox(V(16, 50), V(4, 46), 4), pal::White.Alpha(0.75f), 10);
}

void GlowRing(Raster& r) {
    // The ring's outer edge is at 36 + 3 = 39 and the fade ends at 49, one unit short of the
    // canvas edge.
    r.FillSoft(Ring(Circle(V(50, 50), 36), 3), pal::White.Alpha(0.8f), 10);
}

void Sparkle(Raster& r) {
    r.Fill(Star(V(50, 50), 46, 9, 4), pal::White);
    r.FillSoft(Circle(V(50, 50), 6), pal::White, 12);
}

// ---- the tower and its sky ----

void RoomBack(Raster& r) {
    r.Fill(RoundBox(V(32, 32), V(32, 32), 0), Rgba::Hex(0xD9C3A0));
    r.Fill(RoundBox(V(32, 32), V(28, 28), 0), Rgba::Hex(0xFBF0DC));
}

void RoomFloor(Raster& r) {
    // The layers overlap from the top: the lighter wood stops at y = 26 and leaves a dark strip
    // down to 32, and the bright line lies between 3 and 7.
    r.Fill(RoundBox(V(64, 16), V(64, 16), 0), pal::WoodDark);
    r.Fill(RoundBox(V(64, 13), V(64, 13), 0), pal::Wood);
    r.Fill(RoundBox(V(64, 5), V(64, 2), 0), pal::Wood.Lighter(0.25f));
}

void RoomWall(Raster& r) {
    r.Fill(RoundBox(V(16, 64), V(16, 64), 0), Rgba::Hex(0x9C8A78));
    r.Fill(RoundBox(V(14, 64), V(10, 64), 0), Rgba::Hex(0xB5A390));
}

void RoomEmpty(Raster& r) {
    const Shape frame = RoundBox(V(50, 50), V(44, 44), 10);
    r.Fill(frame, pal::White.Alpha(0.28f));
    // Dashes along the frame: the ring cut by a periodic pattern.
    r.Fill(Intersect(Ring(frame, 2),
                     [](Vec2f p) {
                         // The pattern repeats every 12 units of x + y and is inside where t lies
                         // between 2.5 and 9.5, so a straight side shows dashes of 7 and gaps of
                         // 5. Adding 200 keeps the sum positive near the canvas, because fmod
                         // would return negative remainders for negative input.
                         const float t = std::fmod(p.x + p.y + 200.0f, 12.0f);
                         return std::fabs(t - 6.0f) - 3.5f;
                     }),
           pal::White.Alpha(0.9f));
    r.Fill(Offset(Union(RoundBox(V(50, 50), V(16, 4), 1), RoundBox(V(50, 50), V(4, 16), 1)), 1),
           pal::White.Alpha(0.9f));
}

void Roof(Raster& r) {
    // 256 x 96 pixels, 200 x 75 design units.
    const Shape roof = Offset(Polygon({V(100, 6), V(194, 64), V(6, 64)}), 4);
    // A copy 5 units lower gives the roof a dark lower edge, the counterpart of the lip on blocks.
    r.Fill(Move(roof, V(0, 5)), pal::Red.Darker(0.7f));
    r.Fill(roof, pal::Red);
    // Darkens the eaves from y = 56 down. Intersecting with the roof keeps the band within its
    // sloping sides.
    r.Fill(Intersect(roof, Below(56)), pal::Red.Darker(0.85f));
    r.Fill(RoundBox(V(100, 38), V(9, 9), 9), pal::Cream);
    r.Fill(Union(RoundBox(V(100, 38), V(1.3f, 9), 0), RoundBox(V(100, 38), V(9, 1.3f), 0)),
           pal::Red.Darker(0.7f));
}

void Ground(Raster& r) {
    r.Fill(RoundBox(V(64, 40), V(64, 24), 0), Rgba::Hex(0xA8774E));
    // The grass reaches down to 20 while the soil starts at 16, so the overlap leaves no seam
    // between the two.
    r.Fill(RoundBox(V(64, 10), V(64, 10), 0), pal::Leaf);
    r.Fill(RoundBox(V(64, 4), V(64, 3), 0), pal::Leaf.Lighter(0.3f));
}

void Door(Raster& r) {
    // The arch is a circle of radius 26, the same as the door's half width, centred at y = 36
    // within the box's upper part, so the curve runs into the sides without a step.
    Outlined(r, Union(RoundBox(V(50, 62), V(26, 34), 2), Circle(V(50, 36), 26)), pal::Wood,
             pal::WoodDark, 4);
    r.Fill(Circle(V(64, 64), 4), pal::Gold);
}

void GridUnit(Raster& r) {
    r.Fill(RoundBox(V(32, 32), V(29, 29), 8), pal::White.Alpha(0.35f));
    r.Stroke(RoundBox(V(32, 32), V(27, 27), 7), 3, pal::White);
}

void Moon(Raster& r) {
    const Shape moon = Subtract(Circle(V(50, 50), 34), Circle(V(66, 38), 28));
    // The outline follows the bite taken out by the second circle too, as it is grown from the
    // finished crescent.
    Outlined(r, moon, Rgba::Hex(0xFFF0B0), Rgba::Hex(0xE0C060), 2.5f);
}

void SmallStar(Raster& r) {
    r.Fill(Star(V(50, 50), 44, 12, 4), Rgba::Hex(0xFFF3C0));
    r.FillSoft(Circle(V(50, 50), 6), pal::White, 12);
}

// At this scale the drop spans x = 4.6 to 45.4 and y = 25.4 to 90, so it fits the tall, narrow
// canvas whole.
void RainDrop(Raster& r) {
    // 32 x 64 pixels, 50 x 100 design units.
    Drop(r, V(25, 56), 3.4f, pal::Blue.Lighter(0.35f).Alpha(0.9f));
}

void SnowFlake(Raster& r) {
    const Vec2f c{50, 50};
    r.Fill(Offset(FlakeShape(c, 40, 5), 1.5f), pal::Blue.Lighter(0.4f).Alpha(0.6f));
    r.Fill(FlakeShape(c, 40, 5), pal::White);
}

// The bolt is drawn for a 100-unit width, so x is doubled around the middle to squeeze it into 50:
// its edges at 26 and 74 land on 13 and 37. Height is left alone. Halving the result makes
// sideways distances right again, while those straight up or down come out at half, which thickens
// the outline at the top and bottom.
void Bolt(Raster& r) {
    // 64 x 128 pixels, 50 x 100 design units.
    const Shape bolt = [](Vec2f p) { return BoltShape()(V((p.x - 25) * 2.0f + 50, p.y)) * 0.5f; };
    r.Fill(Offset(bolt, 2), pal::GoldDark);
    r.Fill(bolt, pal::Yellow);
}

void Tree(Raster& r) {
    r.Fill(RoundBox(V(50, 78), V(7, 18), 3), pal::WoodDark);
    const Shape crown =
        Unite({Circle(V(50, 36), 26), Circle(V(32, 52), 18), Circle(V(68, 52), 18)});
    Outlined(r, crown, pal::Leaf, pal::Leaf.Darker(0.7f), 3);
    r.Fill(Circle(V(42, 28), 7), pal::White.Alpha(0.2f));
}

void Bush(Raster& r) {
    const Shape s = Unite({Circle(V(30, 62), 18), Circle(V(50, 52), 22), Circle(V(70, 62), 18),
                           RoundBox(V(50, 72), V(36, 8), 8)});
    Outlined(r, s, pal::Leaf.Lighter(0.1f), pal::Leaf.Darker(0.7f), 3);
}

// ---- families drawn from an id ----

uint32_t Hash(std::string_view s) {
    // The 32-bit FNV-1a scheme: each byte is mixed in by exclusive or, then the value is
    // multiplied, wrapping round as unsigned arithmetic does. The same id gives the same number on
    // each run, so changing this would change the look of the furniture and model rooms.
    uint32_t h = 2166136261u;
    for (char c : s) {
        // The cast stops characters above 127 from being sign-extended where char is signed, which
        // would make the result depend on the platform.
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

// Hash values select from this list by remainder, so adding, removing or reordering colours
// repaints existing ids.
const std::array<Rgba, 8> kFurnitureColours = {pal::Red,    pal::Blue,   pal::Yellow, pal::Green,
                                               pal::Purple, pal::Orange, pal::Cyan,   pal::Pink};

void Furniture(Raster& r, std::string_view id) {
    const uint32_t h = Hash(id);
    // The colour comes from a different part of the hash than the kind below, so the two vary
    // separately. With h = 1233, 1233 % 10 = 3 picks the lamp, and 1233 / 16 = 77 with 77 % 8 = 5
    // picks orange.
    const Rgba c = kFurnitureColours[(h / 16) % kFurnitureColours.size()];
    const Rgba line = c.Darker(0.62f);
    // The floor shadow is shared by all kinds and goes down first, beneath the object.
    r.Fill(Ellipse(V(50, 88), 34, 5), pal::Navy.Alpha(0.15f));
    switch (h % 10) {
    case 0: // sofa
        // This icon brings its own orange, so the colour taken from the hash has no effect on a
        // sofa.
        FurnitureIcon(r);
        break;
    case 1: // armchair
        Outlined(r, RoundBox(V(50, 40), V(20, 18), 8), c, line);
        Outlined(r, RoundBox(V(50, 64), V(26, 12), 6), c.Lighter(0.15f), line);
        Outlined(r, RoundBox(V(24, 58), V(7, 16), 5), c.Darker(0.9f), line);
        Outlined(r, RoundBox(V(76, 58), V(7, 16), 5), c.Darker(0.9f), line);
        r.Fill(RoundBox(V(30, 82), V(3.5f, 5), 2), pal::WoodDark);
        r.Fill(RoundBox(V(70, 82), V(3.5f, 5), 2), pal::WoodDark);
        break;
    case 2: // table
        Outlined(r, RoundBox(V(50, 44), V(38, 6), 3), pal::Wood, pal::WoodDark);
        Outlined(r, RoundBox(V(22, 66), V(4, 18), 2), pal::Wood, pal::WoodDark);
        Outlined(r, RoundBox(V(78, 66), V(4, 18), 2), pal::Wood, pal::WoodDark);
        r.Fill(Ellipse(V(50, 32), 10, 6), c);
        r.Fill(RoundBox(V(50, 36), V(10, 3), 1), c);
        break;
    case 3: // lamp
        Outlined(r, Offset(Polygon({V(34, 16), V(66, 16), V(76, 44), V(24, 44)}), 2), c, line);
        r.Fill(RoundBox(V(50, 64), V(3.5f, 20), 2), pal::Slate);
        Outlined(r, Ellipse(V(50, 84), 16, 5), pal::Slate, pal::Navy, 2);
        r.FillSoft(Circle(V(50, 48), 4), pal::Yellow.Alpha(0.6f), 14);
        break;
    case 4: // plant
        Outlined(r, Offset(Polygon({V(34, 62), V(66, 62), V(60, 88), V(40, 88)}), 2), pal::Bronze,
                 pal::Bronze.Darker(0.7f));
        // Each leaf turns about (50, 58), its own lower tip, so the three fan out from one point
        // above the pot.
        for (float a : {-40.0f, 0.0f, 40.0f}) {
            Outlined(r, Rotate(Ellipse(V(50, 36), 10, 22), V(50, 58), a), pal::Leaf,
                     pal::Leaf.Darker(0.7f), 2.5f);
        }
        break;
    case 5: // bed
        Outlined(r, RoundBox(V(50, 62), V(40, 16), 5), pal::Wood, pal::WoodDark);
        Outlined(r, RoundBox(V(56, 52), V(32, 10), 5), c, line);
        Outlined(r, RoundBox(V(22, 46), V(10, 7), 4), pal::White, pal::Gray);
        Outlined(r, RoundBox(V(12, 54), V(4, 26), 2), pal::Wood, pal::WoodDark);
        break;
    case 6: // bookshelf
        Outlined(r, RoundBox(V(50, 50), V(30, 38), 3), pal::Wood, pal::WoodDark);
        for (int row = 0; row < 3; ++row) {
            const float y = 26 + row * 24.0f;
            r.Fill(RoundBox(V(50, y), V(24, 9), 1), pal::WoodDark);
            for (int b = 0; b < 5; ++b) {
                // Rows and books count on through the colour list, so neighbours differ: the index
                // grows by 1 from book to book and by 5 from shelf to shelf. The hash only sets
                // where the count starts.
                const Rgba bc =
                    kFurnitureColours[(h / 128 + row * 5 + b) % kFurnitureColours.size()];
                // Odd-numbered books are shorter, with a half height of 6 instead of 7.5, so the
                // row does not look like a solid block.
                r.Fill(RoundBox(V(32 + b * 9.0f, y + 1), V(3.2f, 7.5f - (b % 2) * 1.5f), 1), bc);
            }
        }
        break;
    case 7: // picture frame
        Outlined(r, RoundBox(V(50, 48), V(34, 28), 3), pal::Gold, pal::GoldDark);
        r.Fill(RoundBox(V(50, 48), V(27, 21), 1), Rgba::Hex(0xBFE6FF));
        // The hills are clipped to the inner picture area, so changes to their corner points
        // cannot paint over the gold frame.
        r.Fill(Intersect(Polygon({V(24, 68), V(44, 40), V(60, 60), V(70, 50), V(78, 68)}),
                         RoundBox(V(50, 48), V(27, 21), 1)),
               pal::Leaf);
        r.Fill(Circle(V(66, 36), 5), pal::Yellow);
        break;
    case 8: // rug
        Outlined(r, Ellipse(V(50, 62), 42, 20), c, line);
        r.Stroke(Ellipse(V(50, 62), 30, 13), 3, pal::White.Alpha(0.7f));
        r.Fill(Ellipse(V(50, 62), 12, 5), c.Lighter(0.3f));
        break;
    default: // cabinet
        Outlined(r, RoundBox(V(50, 54), V(32, 30), 4), c, line);
        r.Fill(RoundBox(V(34, 54), V(13, 24), 2), c.Lighter(0.18f));
        r.Fill(RoundBox(V(66, 54), V(13, 24), 2), c.Lighter(0.18f));
        r.Fill(Circle(V(45, 54), 2.5f), pal::Gold);
        r.Fill(Circle(V(55, 54), 2.5f), pal::Gold);
        break;
    }
}

void ModelRoom(Raster& r, std::string_view id) {
    const uint32_t h = Hash(id);
    // Wall and furniture use three separate groups of three bits from the hash, by dividing by 1,
    // 8 and 64 before taking the remainder by 8. With h = 1233 these give 1, 2 and 3: a pale blue
    // wall, a yellow seat and a green box under the lamp.
    const Rgba wall = kFurnitureColours[h % kFurnitureColours.size()].Lighter(0.7f);
    r.Fill(RoundBox(V(50, 50), V(46, 40), 8), pal::WoodDark);
    r.Fill(RoundBox(V(50, 46), V(42, 32), 4), wall);
    r.Fill(RoundBox(V(50, 80), V(42, 6), 2), pal::Wood);
    r.Fill(RoundBox(V(30, 36), V(11, 10), 2), pal::White);
    r.Fill(RoundBox(V(30, 36), V(9, 8), 1), Rgba::Hex(0xBFE6FF));
    const Rgba f1 = kFurnitureColours[(h / 8) % kFurnitureColours.size()];
    const Rgba f2 = kFurnitureColours[(h / 64) % kFurnitureColours.size()];
    r.Fill(RoundBox(V(66, 66), V(16, 8), 4), f1);
    r.Fill(RoundBox(V(66, 58), V(12, 6), 4), f1.Darker(0.9f));
    r.Fill(RoundBox(V(30, 68), V(8, 6), 2), f2);
    r.Fill(RoundBox(V(30, 58), V(2, 6), 1), pal::Slate);
    r.FillSoft(Circle(V(30, 50), 3), pal::Yellow.Alpha(0.7f), 6);
}

// ---- the registry ----

struct Entry {
    // Size in pixels. Draw passes a sprite to the sprite catalogue only when the two are equal.
    int width, height;
    // Design units across the width, which sets the scale: 256 pixels over 200 units is 1.28
    // pixels a unit, and a height of 96 pixels then spans 75 units.
    float designWidth;
    // Left empty for sprites that are not nine-sliced, and copied unchanged into the result.
    SpriteBorder border;
    // Pixels per world unit, so a 32-pixel sprite with 128 here is a quarter of a unit wide. It
    // does not affect the painting.
    float ppu;
    // Expects a fresh Raster made with the three sizes above, since the coordinates inside assume
    // that canvas.
    std::function<void(Raster&)> draw;
};

using Book = std::map<std::string, Entry, std::less<>>;

// Initialised once, on the first call, and read-only afterwards, so references into it stay valid.
// The map's transparent comparison lets a string_view be looked up without building a string, and
// its ordering makes the list from Names sorted.
const Book& TheBook() {
    static const Book book = [] {
        Book b;
        auto add = [&b](std::string name, int w, int h, float dw, SpriteBorder border, float ppu,
                        std::function<void(Raster&)> fn) {
            // A name that is already present is left alone by emplace, so of two entries with the
            // same name the first stays and the second is dropped without notice.
            b.emplace(std::move(name), Entry{w, h, dw, border, ppu, std::move(fn)});
        };
        // Blocks and icons are 128 px squares, one world unit wide.
        auto icon = [&add](std::string name, std::function<void(Raster&)> fn) {
            add(std::move(name), 128, 128, 100, {}, 128, std::move(fn));
        };
        for (int i = 0; i < 5; ++i) {
            // The painters run long after this loop has ended, so i is captured by value.
            icon(std::string("Block_") + kColourNames[i], [i](Raster& r) { Block(r, i, false); });
            icon(std::string("BlockCB_") + kColourNames[i], [i](Raster& r) { Block(r, i, true); });
        }
        icon("Block_Bottom", BlockBottom);
        icon("Block_Count", BlockCount);
        icon("Block_OneHit", BlockOneHit);
        icon("Block_All", BlockAll);
        icon("Block_Focus", BlockFocus);
        // Uses 32 pixels for the same 100 units, so the usual icon coordinates still apply to this
        // quarter-unit piece.
        add("Block_Piece", 32, 32, 100, {}, 128,
            [](Raster& r) { r.Fill(RoundBox(V(50, 50), V(44, 44), 14), pal::White); });

        icon("Icon_Coin", Coin);
        icon("Icon_Gem", Gem);
        icon("Icon_Heart", [](Raster& r) { Heart(r, false); });
        icon("Icon_HeartEmpty", [](Raster& r) { Heart(r, true); });
        icon("Icon_Key", Key);
        icon("Icon_Star", [](Raster& r) { StarIcon(r, false); });
        icon("Icon_StarEmpty", [](Raster& r) { StarIcon(r, true); });
        icon("Icon_Crown", [](Raster& r) { Crown(r, V(50, 52), 1.0f); });
        icon("Icon_Trophy", Trophy);
        icon("Icon_Medal_Gold", [](Raster& r) { Medal(r, pal::Gold); });
        icon("Icon_Medal_Silver", [](Raster& r) { Medal(r, pal::Silver); });
        icon("Icon_Medal_Bronze", [](Raster& r) { Medal(r, pal::Bronze); });
        icon("Icon_Gift", GiftIcon);
        icon("Icon_Chest", Chest);
        icon("Icon_Lock", PadlockIcon);
        icon("Icon_Clock", Clock);
        icon("Icon_Globe", Globe);
        icon("Icon_Flag", Flag);
        icon("Icon_Calendar", Calendar);
        icon("Icon_Video", VideoIcon);
        icon("Icon_Store", StoreIcon);
        icon("Icon_Ranking", RankingIcon);
        icon("Icon_Achievement", AchievementIcon);
        icon("Icon_Build", BuildIcon);
        icon("Icon_Furniture", FurnitureIcon);
        icon("Icon_Settings", SettingsIcon);
        icon("Icon_Vip", VipIcon);
        icon("Icon_ArrowDown", ArrowDown);
        icon("Tower_Repair", [](Raster& r) { PlateIcon(r, pal::Orange, "Hammer"); });
        icon("Tower_Add", [](Raster& r) { PlateIcon(r, pal::Green, "Plus"); });
        icon("Tower_Furnish", [](Raster& r) { PlateIcon(r, pal::Blue, "Sofa"); });
        icon("Tower_ModelRoom", [](Raster& r) { PlateIcon(r, pal::Purple, "Home"); });
        // The structure edit's layout pictures, named by the layout ("Wall_LeftBottom").
        const std::array<std::tuple<const char*, bool, bool, bool, bool, bool>, 9> layouts = {{
            {"Left", true, false, false, false, false},
            {"Right", false, true, false, false, false},
            {"Bottom", false, false, true, false, false},
            {"LeftRight", true, true, false, false, false},
            {"LeftBottom", true, false, true, false, false},
            {"RightBottom", false, true, true, false, false},
            {"AllPossible", true, true, true, false, false},
            {"AllImpossible", false, false, false, true, false},
            {"EmptyWall", false, false, false, false, true},
        }};
        // The flags are copied into fresh captures with the same names because C++17 does not
        // allow structured bindings to be captured directly.
        for (const auto& [name, l, rt, bt, closed, bare] : layouts) {
            icon(std::string("Wall_") + name,
                 [l = l, rt = rt, bt = bt, closed = closed, bare = bare](Raster& r) {
                     WallLayoutIcon(r, l, rt, bt, closed, bare);
                 });
        }
        icon("Tutorial_Hand", Hand);

        icon("Item_Destroy1Block", ItemHammer);
        icon("Item_ChangeColor", ItemBrush);
        icon("Item_BlockShuffle", ItemShuffle);
        icon("Item_DestroyAll1Color", ItemBomb);
        icon("Item_Refill", ItemRefill);

        for (const std::string& g : GlyphNames()) {
            // The string is captured by value and handed on as a view when the painter runs, so
            // the text lives as long as the entry.
            icon("Glyph_" + g, [g](Raster& r) { Glyph(r, g); });
        }

        const char* weather[] = {"Clear", "Cloudy", "Rainy", "Thunder", "Snow"};
        // The position in this list is the kind number that WeatherIcon switches on.
        for (int i = 0; i < 5; ++i) {
            icon(std::string("Weather_") + weather[i], [i](Raster& r) { WeatherIcon(r, i); });
        }
        for (int i = 0; i < 5; ++i) {
            const Rgba c = kBlockColours[i];
            icon(std::string("Balloon_") + kColourNames[i], [c](Raster& r) { Balloon(r, c); });
        }

        // Interface frames: nine-sliced, one unit per pixel.
        const std::pair<const char*, Rgba> buttons[] = {
            {"Green", pal::Green}, {"Blue", pal::Blue},     {"Yellow", pal::Yellow},
            {"Red", pal::Red},     {"Purple", pal::Purple}, {"Orange", pal::Orange},
            {"Gray", pal::Gray},   {"White", pal::White}};
        for (const auto& [n, c] : buttons) {
            // A plain copy, since the bound name c cannot be captured by the lambda itself.
            const Rgba col = c;
            add(std::string("Button_") + n, 96, 96, 96, {40, 40, 40, 40}, 100,
                [col](Raster& r) { Button(r, col); });
        }
        add("Panel", 128, 128, 128, {48, 48, 48, 52}, 100, Panel);
        add("Panel_Dark", 64, 64, 64, {24, 24, 24, 24}, 100, PanelDark);
        add("Panel_Inner", 64, 64, 64, {24, 24, 24, 24}, 100, PanelInner);
        add("Panel_Header", 96, 96, 96, {40, 40, 40, 40}, 100, PanelHeader);
        add("Panel_Row", 64, 64, 64, {24, 24, 24, 28}, 100, PanelRow);
        add("Panel_Ribbon", 128, 96, 128, {44, 30, 44, 30}, 100, Ribbon);
        add("Tab_On", 96, 96, 96, {40, 40, 40, 8}, 100, [](Raster& r) { Tab(r, true); });
        add("Tab_Off", 96, 96, 96, {40, 40, 40, 8}, 100, [](Raster& r) { Tab(r, false); });
        // The colour argument is not used for the background version.
        add("Gauge_Back", 256, 48, 200, {24, 23, 24, 23}, 100,
            [](Raster& r) { Gauge(r, pal::Navy, true); });
        add("Gauge_Fill", 256, 48, 200, {24, 23, 24, 23}, 100,
            [](Raster& r) { Gauge(r, pal::Green, false); });
        add("Gauge_Fill_Gold", 256, 48, 200, {24, 23, 24, 23}, 100,
            [](Raster& r) { Gauge(r, pal::Gold, false); });
        add("Gauge_Fill_Blue", 256, 48, 200, {24, 23, 24, 23}, 100,
            [](Raster& r) { Gauge(r, pal::Blue, false); });
        add("Toggle_On", 96, 52, 96, {}, 100, [](Raster& r) { Toggle(r, true); });
        add("Toggle_Off", 96, 52, 96, {}, 100, [](Raster& r) { Toggle(r, false); });
        add("Input_Field", 64, 64, 64, {20, 20, 20, 20}, 100, InputFrame);
        add("Slot", 64, 64, 64, {24, 24, 24, 26}, 100, Slot);
        add("Badge_Dot", 48, 48, 48, {}, 100, BadgeDot);
        add("Badge_Red", 64, 52, 64, {24, 24, 24, 24}, 100,
            [](Raster& r) { BadgePill(r, pal::Red); });
        add("Badge_Gold", 64, 52, 64, {24, 24, 24, 24}, 100,
            [](Raster& r) { BadgePill(r, pal::GoldDark); });

        icon("Glow", Glow);
        icon("Glow_Ray", GlowRay);
        icon("Glow_Ring", GlowRing);
        // 41 pixels over 32 units is close to 1.28 pixels a unit, which makes the 128-pixel height
        // come out at about 100 units, as the drawing expects.
        add("Glow_Bar", 41, 128, 32, {}, 100, GlowBar);
        add("Shape_White", 16, 16, 16, {}, 100,
            [](Raster& r) { r.Fill(RoundBox(V(8, 8), V(8, 8), 0), pal::White); });
        // The radius stops half a unit short of the edge, which at one pixel a unit leaves room
        // for the smoothed rim.
        add("Shape_Circle", 64, 64, 64, {}, 64,
            [](Raster& r) { r.Fill(Circle(V(32, 32), 31.5f), pal::White); });
        add("Shape_Round", 64, 64, 64, {24, 24, 24, 24}, 100,
            [](Raster& r) { r.Fill(RoundBox(V(32, 32), V(32, 32), 18), pal::White); });
        add("Shape_RoundOutline", 64, 64, 64, {24, 24, 24, 24}, 100,
            [](Raster& r) { r.Stroke(RoundBox(V(32, 32), V(30, 30), 16), 4, pal::White); });
        // Radius 22 plus 26 units of fade ends at 48, so the dot dies away before the picture's
        // border.
        add("Particle_Dot", 32, 32, 100, {}, 128,
            [](Raster& r) { r.FillSoft(Circle(V(50, 50), 22), pal::White, 26); });
        add("Particle_Star", 64, 64, 100, {}, 128, Sparkle);
        add("Particle_Square", 32, 32, 100, {}, 128,
            [](Raster& r) { r.Fill(RoundBox(V(50, 50), V(40, 40), 10), pal::White); });

        add("Room_Back", 64, 64, 64, {8, 8, 8, 8}, 64, RoomBack);
        add("Room_Floor", 128, 32, 128, {12, 10, 12, 8}, 128, RoomFloor);
        add("Room_Wall", 32, 128, 32, {6, 12, 6, 12}, 128, RoomWall);
        icon("Room_Empty", RoomEmpty);
        add("Tower_Roof", 256, 96, 200, {}, 128, Roof);
        add("Tower_Ground", 128, 64, 128, {16, 24, 16, 16}, 128, Ground);
        icon("Tower_Door", Door);
        add("Grid_Unit", 64, 64, 64, {}, 64, GridUnit);
        add("Sky_Cloud", 128, 128, 100, {}, 128,
            [](Raster& r) { r.Fill(CloudShape(V(50, 50), 1.0f), pal::White.Alpha(0.95f)); });
        icon("Sky_Sun", Sun);
        icon("Sky_Moon", Moon);
        add("Sky_Star", 32, 32, 100, {}, 128, SmallStar);
        add("Sky_RainDrop", 32, 64, 50, {}, 128, RainDrop);
        add("Sky_SnowFlake", 32, 32, 100, {}, 128, SnowFlake);
        add("Sky_Bolt", 64, 128, 50, {}, 128, Bolt);
        icon("Tree", Tree);
        icon("Bush", Bush);
        return b;
    }();
    return book;
}

// The underscore at the end must be the only one in a prefix, because FindEntry takes everything
// after the first underscore as the id.
const char* const kFurniturePrefix = "Furniture_";
const char* const kModelRoomPrefix = "ModelRoom_";

} // namespace

const std::vector<std::string>& SpriteArt::Names() {
    // Copied once from the table and kept for the rest of the run. Names built on the two prefixes
    // are not in it, as their ids are open-ended.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, entry] : TheBook()) {
            n.push_back(name);
        }
        return n;
    }();
    return names;
}

const std::vector<std::string>& SpriteArt::FamilyPrefixes() {
    static const std::vector<std::string> prefixes = {kFurniturePrefix, kModelRoomPrefix};
    return prefixes;
}

// True exactly for the names that FindEntry can resolve, without copying an entry or painting.
bool SpriteArt::Knows(std::string_view name) {
    if (TheBook().count(name) > 0) {
        return true;
    }
    for (const std::string& p : FamilyPrefixes()) {
        // The strict comparison demands at least one character of id, so the bare prefix
        // Furniture_ is refused. The length test also comes before the comparison of the leading
        // part.
        if (name.size() > p.size() && name.substr(0, p.size()) == p) {
            return true;
        }
    }
    return false;
}

namespace {

// Returns a copy of the entry, so table sprites and those made up on the spot can be handled alike
// by the callers.
std::optional<Entry> FindEntry(std::string_view name) {
    const Book& book = TheBook();
    if (auto it = book.find(name); it != book.end()) {
        return it->second;
    }
    // The table has already been searched, so a yes from here on means that the name starts with
    // one of the family prefixes.
    if (!SpriteArt::Knows(name)) {
        return std::nullopt;
    }
    // For Furniture_Bed_2 the id is Bed_2, since only the first underscore counts. It is an owned
    // string because the painter keeps it beyond the life of the view passed in.
    const std::string id(name.substr(name.find('_') + 1));
    const std::string_view furniture(kFurniturePrefix);
    std::function<void(Raster&)> draw;
    if (name.substr(0, furniture.size()) == furniture) {
        draw = [id](Raster& r) { Furniture(r, id); };
    } else {
        // Reached for whatever is not furniture. A third prefix in FamilyPrefixes would be painted
        // as a model room until it gets a branch of its own here.
        draw = [id](Raster& r) { ModelRoom(r, id); };
    }
    return Entry{128, 128, 100, {}, 128, std::move(draw)};
}

// Fills in everything but the pixels, so Describe and Draw report the same measurements for a
// name.
SpriteImage Header(std::string_view name, const Entry& entry) {
    SpriteImage img;
    img.name = std::string(name);
    img.width = entry.width;
    img.height = entry.height;
    img.border = entry.border;
    img.pixelsPerUnit = entry.ppu;
    return img;
}

} // namespace

// Gives the sizes without the cost of painting and leaves rgba unfilled. An unknown name yields an
// empty optional.
std::optional<SpriteImage> SpriteArt::Describe(std::string_view name) {
    std::optional<Entry> entry = FindEntry(name);
    if (!entry) {
        return std::nullopt;
    }
    return Header(name, *entry);
}

std::optional<SpriteImage> SpriteArt::Draw(std::string_view name) {
    std::optional<Entry> entry = FindEntry(name);
    if (!entry) {
        return std::nullopt;
    }
    SpriteImage img = Header(name, *entry);
    // Paint takes a single side length, so only square sprites are offered to it. The byte count
    // is tested as well, 128 * 128 * 4 = 65536 for an icon, so a buffer of another size is not
    // returned. The cast comes first so that the product is worked out in size_t rather than int.
    if (entry->width == entry->height &&
        engine::SpriteCatalog::Current().Paint(name, entry->width, img.rgba) &&
        img.rgba.size() == static_cast<std::size_t>(entry->width) * entry->height * 4) {
        return img; // the game draws this one itself
    }
    Raster raster(entry->width, entry->height, entry->designWidth);
    entry->draw(raster);
    // Replaces the whole buffer, including anything that a refused attempt above may have left in
    // it.
    img.rgba = raster.ToRgba8();
    return img;
}

} // namespace art
