/*
 * Builds the mesh of a furniture item from coloured boxes, bevelled boxes and cylinders. The
 * item's model picks a shape function, which adds parts through Shape; FitTo then stretches the
 * finished mesh to the item's exact size. The order of parts inside a function matters, since
 * later parts are grown more and cover earlier ones. Floor pieces have their back at z 0 and face
 * towards z 1, while wall pieces have the wall at x 0 and use x as depth. A shape should reach the
 * far sides of the unit box itself, or FitTo will stretch it there.
 */
#include "game/tower/models/FurnitureModel.h"

#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::MeshBuilder;
using engine::Vector3;

namespace {

// Scales the colour but keeps alpha. Factors above 1 brighten and are not clamped here.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Nothing limits t, but the values passed in these shapes stay between 0 and 0.68.
Color Mix(Color a, Color b, float t) {
    return Color::LerpUnclamped(a, b, t);
}

const Color kCream{0.96f, 0.94f, 0.9f, 1};
const Color kDark{0.16f, 0.14f, 0.13f, 1};
const Color kGlass{0.72f, 0.88f, 0.96f, 1};

// Shapes are drawn in a unit box (0..1 on each axis) and stretched to the footprint, so a
// family reads the same at every size. `s` is the footprint, used where proportions must not
// stretch (legs stay thin on a long table).
//
// Parts touch and overlap; each part is grown by a hair more than the one before, so where two
// faces share a plane the later part (the detail on the body) always wins the depth test.
struct Shape {
    // Held by reference, so the builder must outlive the shape.
    MeshBuilder& b;
    Vector3 s;
    int parts = 0;
    // Counts up before use: the first part grows by 0.004, the fifth by 0.02. The amount is in
    // footprint units, added after scaling, so it does not depend on the item's size.
    float Grow() { return 0.004f * static_cast<float>(++parts); }
    void Box(Vector3 lo, Vector3 hi, Color c) {
        const float e = Grow();
        b.AddBox(Scale(lo) - Vector3{e, e, e}, Scale(hi) + Vector3{e, e, e}, c);
    }
    // The inset is passed on unscaled, in footprint units. Callers that want it to follow the item
    // multiply by the smaller of width and depth.
    void Bevel(Vector3 lo, Vector3 hi, float inset, Color c) {
        const float e = Grow();
        b.AddBevel(Scale(lo) - Vector3{e, e, e}, Scale(hi) + Vector3{e, e, e}, inset, c);
    }
    // Upright cylinder centred at (x, z), radius as a fraction of the smaller of width and depth.
    void Cylinder(float x, float y0, float z, float r, float y1, Color c) {
        const float e = Grow();
        // Using one side for the radius keeps the cylinder round: on a 2 by 1 footprint, r 0.5
        // gives a radius of 0.5 plus the growth.
        const float rr = r * std::min(s.x, s.z) + e;
        // Lowering the base by e and adding 2e to the height grows both ends equally.
        b.AddCylinder({x * s.x, y0 * s.y - e, z * s.z}, rr, (y1 - y0) * s.y + 2 * e, 14, c);
    }
    Vector3 Scale(Vector3 p) const { return {p.x * s.x, p.y * s.y, p.z * s.z}; }
    // Legs of a thickness in cells at the four corners, from 0 up to `top`.
    void Legs(float top, float cells, Color c) {
        // Turns a thickness in cells into a fraction of the side: 0.15 on a side of 3 gives 0.05.
        // The cap of 0.45 keeps two legs from meeting on a very small piece.
        const float tx = std::min(0.45f, cells / s.x), tz = std::min(0.45f, cells / s.z);
        // Each leg counts as a part, so whatever is drawn after four legs starts at a growth of
        // 0.02.
        for (float x : {0.0f, 1 - tx})
            for (float z : {0.0f, 1 - tz})
                Box({x, 0, z}, {x + tx, top, z + tz}, c);
    }
};

// The head end is at z 0, and the blanket starts at 0.3 to leave the pillow free. Only the
// headboard reaches y 1; without it FitTo would pull the pillow's top at 0.72 up to the full
// height.
void Bed(Shape& p, Color m, Color a) {
    p.Legs(0.15f, 0.15f, Shade(m, 0.7f));
    p.Box({0, 0.15f, 0}, {1, 0.4f, 1}, m);
    p.Box({0.04f, 0.4f, 0.02f}, {0.96f, 0.58f, 0.98f}, kCream);
    p.Box({0.02f, 0.45f, 0.3f}, {0.98f, 0.62f, 1.0f}, a);        // blanket
    p.Box({0.15f, 0.58f, 0.05f}, {0.85f, 0.72f, 0.22f}, kCream); // pillow
    p.Box({0, 0, 0}, {1, 1, 0.08f}, Shade(m, 0.85f));            // headboard
}

// Back and arms are drawn over the full-size base. The cushions start where the back ends and
// leave a gap of 0.02 between them and beside each arm.
void Sofa(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.45f, 1}, m);
    p.Box({0, 0, 0}, {1, 1, 0.3f}, Shade(m, 0.9f));     // back
    p.Box({0, 0, 0}, {0.12f, 0.7f, 1}, Shade(m, 0.8f)); // arms
    p.Box({0.88f, 0, 0}, {1, 0.7f, 1}, Shade(m, 0.8f));
    p.Box({0.14f, 0.45f, 0.3f}, {0.49f, 0.58f, 0.97f}, a); // cushions
    p.Box({0.51f, 0.45f, 0.3f}, {0.86f, 0.58f, 0.97f}, a);
}

void Chair(Shape& p, Color m, Color a) {
    p.Legs(0.45f, 0.12f, Shade(m, 0.75f));
    p.Box({0, 0.45f, 0}, {1, 0.55f, 1}, m);
    p.Box({0.08f, 0.55f, 0.2f}, {0.92f, 0.62f, 0.95f}, a); // cushion
    p.Box({0, 0.55f, 0}, {1, 1, 0.15f}, m);                // back
}

// The round seat follows the smaller side, so on a long footprint it is the corner legs that hold
// the width and depth.
void Stool(Shape& p, Color m, Color a) {
    p.Legs(0.75f, 0.12f, Shade(m, 0.75f));
    p.Cylinder(0.5f, 0.7f, 0.5f, 0.5f, 0.88f, m);
    p.Cylinder(0.5f, 0.88f, 0.5f, 0.42f, 1.0f, a);
}

void Table(Shape& p, Color m, Color a) {
    p.Legs(0.88f, 0.14f, Shade(m, 0.75f));
    p.Box({0, 0.88f, 0}, {1, 1, 1}, m);
    // The runner ends at the same height as the table top. It shows only because it is the sixth
    // part and the top the fifth, which lifts it by 0.004.
    p.Box({0.3f, 0.9f, 0.1f}, {0.7f, 1.0f, 0.9f}, a); // runner
}

void Counter(Shape& p, Color m, Color a) {
    p.Box({0.03f, 0, 0.05f}, {0.97f, 0.88f, 0.95f}, m);
    p.Box({0, 0.88f, 0}, {1, 1, 1}, a); // top
    for (float x : {0.1f, 0.4f, 0.7f})
        p.Box({x, 0.15f, 0.95f}, {x + 0.2f, 0.75f, 1.0f}, Shade(m, 0.8f));
}

void Lamp(Shape& p, Color m, Color a) {
    p.Cylinder(0.5f, 0, 0.5f, 0.35f, 0.05f, Shade(m, 0.8f));
    p.Cylinder(0.5f, 0.05f, 0.5f, 0.06f, 0.7f, m);
    // The shade begins at 0.65, below the pole's end at 0.7, so no gap opens between them.
    p.Bevel({0, 0.65f, 0}, {1, 1, 1}, 0.22f * std::min(p.s.x, p.s.z), a); // shade
}

void Shelf(Shape& p, Color m, Color a, bool onWall) {
    // The two variants use different axes: on the wall the planks run along z and stick out along
    // x, on the floor the boards run along x with the back at z 0.
    if (onWall) {
        // Planks along the wall with books on them; brackets reach the full depth.
        for (float y : {0.0f, 0.5f})
            p.Box({0, y, 0}, {1, y + 0.08f, 1}, m);
        for (float z : {0.1f, 0.18f, 0.26f, 0.6f, 0.68f})
            p.Box({0.1f, 0.08f, z}, {0.8f, 0.4f, z + 0.07f}, Mix(a, kCream, z));
        p.Box({0.1f, 0.58f, 0.2f}, {0.8f, 0.9f, 0.3f}, a);
        p.Box({0, 0, 0}, {0.06f, 1, 1}, Shade(m, 0.85f));
        return;
    }
    p.Box({0, 0, 0}, {1, 1, 0.1f}, Shade(m, 0.85f)); // back
    p.Box({0, 0, 0}, {0.06f, 1, 1}, m);
    p.Box({0.94f, 0, 0}, {1, 1, 1}, m);
    for (float y : {0.0f, 0.48f, 0.94f})
        p.Box({0, y, 0}, {1, y + 0.06f, 1}, m);
    // Eight books from x 0.1 to 0.87, inside the side boards. Their tops repeat 0.38, 0.35 and
    // 0.32, below the middle board at 0.48, and the colour changes in the same rhythm.
    for (int i = 0; i < 8; ++i) {
        const float x = 0.1f + 0.1f * i;
        p.Box({x, 0.06f, 0.15f}, {x + 0.07f, 0.38f - 0.03f * (i % 3), 0.85f},
              Mix(a, kCream, (i % 3) * 0.3f));
    }
}

// Also drawn for a model that BuildShape does not know. Body, doors and handles step forward from
// 0.96 to 0.98 to 1, so each layer stays visible.
void Cabinet(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.95f, 0.96f}, m);
    p.Box({0, 0.95f, 0}, {1, 1, 1}, Shade(m, 0.85f));
    p.Box({0.05f, 0.05f, 0.96f}, {0.48f, 0.9f, 0.98f}, Shade(m, 1.1f)); // doors
    p.Box({0.52f, 0.05f, 0.96f}, {0.95f, 0.9f, 0.98f}, Shade(m, 1.1f));
    p.Box({0.42f, 0.45f, 0.98f}, {0.46f, 0.6f, 1.0f}, a); // handles
    p.Box({0.54f, 0.45f, 0.98f}, {0.58f, 0.6f, 1.0f}, a);
}

void Chest(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.6f, 1}, m);
    p.Bevel({0, 0.6f, 0}, {1, 1, 1}, 0.15f * std::min(p.s.x, p.s.z), Shade(m, 1.1f));
    // The band runs from 0.55 to 0.65 and hides the seam between body and lid at 0.6.
    p.Box({0, 0.55f, 0}, {1, 0.65f, 1}, a);               // band
    p.Box({0.42f, 0.4f, 0.96f}, {0.58f, 0.62f, 1.0f}, a); // lock
}

void Plant(Shape& p, Color m, Color a) {
    p.Bevel({0.22f, 0, 0.22f}, {0.78f, 0.35f, 0.78f}, -0.0f, m); // pot
    p.Box({0.25f, 0.35f, 0.25f}, {0.75f, 0.38f, 0.75f}, Shade(m, 0.6f));
    p.Cylinder(0.5f, 0.38f, 0.5f, 0.05f, 0.6f, Shade(a, 0.6f));
    // The first leaf block spans the full width and the second the full depth, so together they
    // fill the footprint; the third reaches the top.
    p.Bevel({0, 0.5f, 0.15f}, {1, 0.8f, 0.85f}, 0.1f, a); // leaves
    p.Bevel({0.15f, 0.55f, 0}, {0.85f, 0.9f, 1}, 0.1f, Shade(a, 1.12f));
    p.Bevel({0.25f, 0.75f, 0.25f}, {0.75f, 1, 0.75f}, 0.12f, Shade(a, 0.9f));
}

void Rug(Shape& p, Color m, Color a) {
    // Gives a cloth thickness of 0.05 whatever the item's height: at a height of 0.5, h is 0.1.
    // The height must not be zero.
    const float h = 0.05f / p.s.y;
    p.Box({0, 0, 0}, {1, h, 1}, m);
    p.Box({0.15f, h, 0.15f}, {0.85f, 1.4f * h, 0.85f}, a);
    // The centrepiece reaches y 1. Without it FitTo would stretch the flat cloth to the whole
    // height of the box.
    p.Bevel({0.4f, 1.4f * h, 0.4f}, {0.6f, 1, 0.6f}, 0.05f, Shade(a, 0.7f)); // centrepiece
}

// Wall pieces: thin panels against the wall (x near 0) with one part reaching the full depth.
void Picture(Shape& p, Color m, Color a) {
    p.Box({0, 0.1f, 0.05f}, {0.18f, 0.9f, 0.95f}, m);       // frame
    p.Box({0.18f, 0.18f, 0.12f}, {0.22f, 0.82f, 0.88f}, a); // canvas
    p.Box({0.22f, 0.3f, 0.3f}, {0.24f, 0.6f, 0.55f}, Mix(a, kCream, 0.5f));
    // The lamp reaches x 1, which keeps the frame thin; otherwise FitTo would spread a depth of
    // about 0.24 over the whole box. Nothing reaches y 0, so the frame's lower edge at 0.1 is
    // moved down to 0.
    p.Box({0, 0.92f, 0.45f}, {1, 0.96f, 0.55f}, Shade(m, 0.8f)); // picture light
    p.Box({0.9f, 0.88f, 0.35f}, {1, 1, 0.65f}, kCream);
}

void Mirror(Shape& p, Color m, Color a) {
    p.Box({0, 0.05f, 0}, {0.18f, 1, 1}, m);
    p.Box({0.18f, 0.15f, 0.12f}, {0.22f, 0.9f, 0.88f}, Mix(a, kGlass, 0.5f));
    // The ledge is the part that reaches x 1 and so keeps the mirror itself flat against the wall.
    p.Box({0, 0, 0.1f}, {1, 0.06f, 0.9f}, Shade(m, 0.85f)); // ledge
}

void Clock(Shape& p, Color m, Color a) {
    p.Box({0, 0.05f, 0.05f}, {0.2f, 0.95f, 0.95f}, m);
    p.Box({0.2f, 0.12f, 0.12f}, {0.25f, 0.88f, 0.88f}, a);     // face
    // Both hands start at the same corner near the centre; one runs up and the other along z.
    p.Box({0.25f, 0.48f, 0.48f}, {0.3f, 0.82f, 0.53f}, kDark); // hands
    p.Box({0.25f, 0.48f, 0.48f}, {0.3f, 0.53f, 0.75f}, kDark);
    p.Box({0, 0, 0.2f}, {1, 0.06f, 0.8f}, Shade(m, 0.8f)); // the little shelf it stands on
    p.Box({0, 0.95f, 0.3f}, {0.3f, 1, 0.7f}, Shade(m, 0.8f));
}

void Curtain(Shape& p, Color m, Color a) {
    p.Box({0.6f, 0.94f, 0}, {1, 1, 1}, a); // rod
    p.Box({0, 0.9f, 0}, {0.6f, 0.95f, 0.06f}, a);
    // Three pleats per unit of length and never fewer than three: a length of 2 gives 6, while 0.5
    // would give 1 and is raised to 3.
    const int pleats = std::max(3, static_cast<int>(p.s.z * 3));
    for (int i = 0; i < pleats; ++i) {
        const float z0 = static_cast<float>(i) / pleats, z1 = z0 + 1.0f / pleats;
        // Alternate pleats end at 0.75 and 0.55 and are 0.2 thick, so neighbours form folds; the
        // shade changes with them.
        const float depth = (i % 2) ? 0.55f : 0.75f;
        p.Box({depth - 0.2f, 0, z0}, {depth, 0.94f, z1}, Shade(m, (i % 2) ? 0.9f : 1.0f));
    }
}

void Sign(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0.3f}, {1, 0.08f, 0.4f}, Shade(m, 0.7f)); // bracket
    p.Box({0.1f, 0.1f, 0}, {0.3f, 0.9f, 1}, m);            // board
    // Lines of writing that get shorter upwards: they end at z 0.75, 0.67 and 0.59.
    for (float y : {0.25f, 0.45f, 0.65f})
        p.Box({0.3f, y, 0.15f}, {0.34f, y + 0.1f, 0.85f - y * 0.4f}, a);
}

void Window(Shape& p, Color m, Color a) {
    p.Box({0, 0.08f, 0}, {0.2f, 1, 1}, m);
    p.Box({0.2f, 0.18f, 0.12f}, {0.22f, 0.9f, 0.88f}, Mix(a, kGlass, 0.4f));
    p.Box({0.2f, 0.18f, 0.48f}, {0.25f, 0.9f, 0.52f}, m); // mullions
    p.Box({0.2f, 0.52f, 0.12f}, {0.25f, 0.56f, 0.88f}, m);
    // The sill alone covers the full depth, so the frame stays within 0.2 of the wall.
    p.Box({0, 0, 0}, {1, 0.08f, 1}, Shade(m, 0.85f)); // sill
}

void Machine(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.75f, 1}, m);
    p.Bevel({0, 0.75f, 0}, {1, 1, 0.7f}, 0.08f * std::min(p.s.x, p.s.z), Shade(m, 1.1f));
    p.Box({0.15f, 0.4f, 1.0f}, {0.85f, 0.7f, 1.0f}, a);
    p.Box({0.15f, 0.4f, 0.97f}, {0.85f, 0.7f, 1.0f}, a); // screen
    for (float x : {0.2f, 0.45f, 0.7f})
        p.Box({x, 0.2f, 0.97f}, {x + 0.1f, 0.3f, 1.0f}, Mix(a, kCream, 0.5f));
}

void Statue(Shape& p, Color m, Color a) {
    // The pedestal fills the footprint, so the narrower figure above keeps its proportions when
    // the mesh is fitted.
    p.Box({0, 0, 0}, {1, 0.25f, 1}, a); // pedestal
    p.Bevel({0.2f, 0.25f, 0.2f}, {0.8f, 0.65f, 0.8f}, 0.08f * std::min(p.s.x, p.s.z), m);
    p.Cylinder(0.5f, 0.65f, 0.5f, 0.14f, 0.75f, m);
    p.Box({0.3f, 0.75f, 0.3f}, {0.7f, 1, 0.7f}, Shade(m, 1.08f)); // head
}

void Fireplace(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.8f, 0.9f}, m);
    p.Box({0.25f, 0, 0.9f}, {0.75f, 0.5f, 0.92f}, kDark); // hearth opening
    // The fire reaches z 0.95, past the dark opening at 0.92, and so stands out in front of it.
    p.Box({0.35f, 0, 0.85f}, {0.65f, 0.15f, 0.95f}, Color{0.95f, 0.55f, 0.15f});
    p.Box({0, 0.8f, 0}, {1, 0.88f, 1}, a);                    // mantel
    p.Box({0.3f, 0.88f, 0}, {0.7f, 1, 0.5f}, Shade(m, 0.9f)); // chimney breast
}

void Tank(Shape& p, Color m, Color a) {
    p.Box({0, 0, 0}, {1, 0.45f, 1}, a);                                        // stand
    p.Box({0.02f, 0.45f, 0.02f}, {0.98f, 1, 0.98f}, m);                        // water
    // The fish are thin plates on the front face, because the water is a single box.
    p.Box({0.3f, 0.6f, 0.98f}, {0.45f, 0.7f, 1.0f}, Color{0.98f, 0.6f, 0.2f}); // fish
    p.Box({0.6f, 0.75f, 0.98f}, {0.72f, 0.83f, 1.0f}, Color{0.98f, 0.85f, 0.2f});
}

// onWall matters only to the shelf; the other models have one form each.
void BuildShape(ItemModel model, Shape& p, Color m, Color a, bool onWall) {
    switch (model) {
    case ItemModel::bed:
        return Bed(p, m, a);
    case ItemModel::sofa:
        return Sofa(p, m, a);
    case ItemModel::chair:
        return Chair(p, m, a);
    case ItemModel::stool:
        return Stool(p, m, a);
    case ItemModel::table:
        return Table(p, m, a);
    case ItemModel::counter:
        return Counter(p, m, a);
    case ItemModel::lamp:
        return Lamp(p, m, a);
    case ItemModel::shelf:
        return Shelf(p, m, a, onWall);
    case ItemModel::cabinet:
        return Cabinet(p, m, a);
    case ItemModel::chest:
        return Chest(p, m, a);
    case ItemModel::plant:
        return Plant(p, m, a);
    case ItemModel::rug:
        return Rug(p, m, a);
    case ItemModel::picture:
        return Picture(p, m, a);
    case ItemModel::mirror:
        return Mirror(p, m, a);
    case ItemModel::clock:
        return Clock(p, m, a);
    case ItemModel::curtain:
        return Curtain(p, m, a);
    case ItemModel::sign:
        return Sign(p, m, a);
    case ItemModel::machine:
        return Machine(p, m, a);
    case ItemModel::statue:
        return Statue(p, m, a);
    case ItemModel::fireplace:
        return Fireplace(p, m, a);
    case ItemModel::tank:
        return Tank(p, m, a);
    case ItemModel::window:
        return Window(p, m, a);
    }
    // Reached only by a value with no case above, so an item still gets a body.
    Cabinet(p, m, a);
}

// Stretches the vertices so their bounds are exactly [0, size]: the footprint box is the
// piece's collision box, and what is drawn must cover exactly that.
void FitTo(engine::Mesh& mesh, Vector3 size) {
    // The bounds are copied before the loop, so moving vertices does not change the scale halfway.
    const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    // This takes the growth back at the outer faces: with bounds of -0.02 to 2.02 and a size of 2,
    // the value 2.02 becomes 2 and 1 stays 1. A flat axis returns 0 instead of dividing by zero.
    auto fit = [](float v, float a, float b, float s) { return b > a ? (v - a) / (b - a) * s : 0; };
    for (Vector3& v : mesh.vertices)
        v = {fit(v.x, lo.x, hi.x, size.x), fit(v.y, lo.y, hi.y, size.y),
             fit(v.z, lo.z, hi.z, size.z)};
    // The vertices were edited directly, so the mesh has to be told.
    mesh.MarkChanged();
}

} // namespace

engine::MeshPtr FurnitureModel::Build(const C_ItemStaticInfo& item) {
    MeshBuilder b;
    // The size is used twice: here to lay out the parts, and in FitTo to remove what their growth
    // added at the edges.
    Shape shape{b, item.size};
    BuildShape(item.model, shape, item.mainColor, item.accentColor,
               item.layer == ItemLayer::AerialFurniture);
    engine::MeshPtr mesh = b.Build();
    FitTo(*mesh, item.size);
    return mesh;
}
