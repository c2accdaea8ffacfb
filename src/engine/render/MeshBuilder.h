#pragma once
// Appends simple solids to a mesh, each face wound outward in one flat colour: boxes, boxes
// with an inset top (a bevel), upright cylinders and single quads.
//
//   MeshBuilder b;
//   b.AddBox({0, 0, 0}, {2, 1, 1}, wood);
//   b.AddCylinder({1, 1, 0.5f}, 0.3f, 0.8f, 12, brass);
//   MeshPtr mesh = b.Build();
#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    // a, b, c, d in order around the face, cross(b - a, c - a) pointing out of it.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color);
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color);
    void AddBox(Vector3 min, Vector3 max, Color color) { AddBevel(min, max, 0, color); }
    // A box whose top face is inset by `inset` on x and z (sloped sides).
    void AddBevel(Vector3 min, Vector3 max, float inset, Color color);
    // An upright cylinder from `base` (centre of the bottom) `height` high.
    void AddCylinder(Vector3 base, float radius, float height, int segments, Color color);

    int vertexCount() const { return static_cast<int>(mesh_.vertices.size()); }
    // The mesh built so far (the builder starts empty again).
    MeshPtr Build();

private:
    Mesh mesh_;
};

} // namespace engine
