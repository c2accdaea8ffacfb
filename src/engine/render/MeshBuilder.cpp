/*
 * Appends faces to one growing mesh, with separate vertices per face so that neighbours can differ
 * in colour. Bevels and cylinders are put together from AddQuad and AddTriangle, and the order of
 * the corners decides which side of a face is its front.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Color color) {
    const int i = vertexCount();
    for (Vector3 p : {a, b, c}) {
        mesh_.vertices.push_back(p);
        mesh_.colors.push_back(color);
    }
    mesh_.triangles.insert(mesh_.triangles.end(), {i, i + 1, i + 2});
}

void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
    const int i = vertexCount();
    for (Vector3 p : {a, b, c, d}) {
        mesh_.vertices.push_back(p);
        mesh_.colors.push_back(color);
    }
    // Both halves share the diagonal a-c and keep the quad's winding, so the corners should form a
    // flat, convex face.
    mesh_.triangles.insert(mesh_.triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void MeshBuilder::AddBevel(Vector3 lo, Vector3 hi, float inset, Color color) {
    // Past half the shorter side the top would turn inside out: a 2 by 1 footprint allows 0.5 at
    // most, where the top shrinks to a line.
    inset = std::clamp(inset, 0.0f, std::min(hi.x - lo.x, hi.z - lo.z) * 0.5f);
    // Corner (x, y, z) with 0 = low side, 1 = high side; the top ring is inset.
    auto p = [&](int x, int y, int z) {
        const float in = y ? inset : 0;
        return Vector3{x ? hi.x - in : lo.x + in, y ? hi.y : lo.y, z ? hi.z - in : lo.z + in};
    };
    AddQuad(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), color); // +x
    AddQuad(p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), color); // -x
    AddQuad(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), color); // +y
    AddQuad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1), color); // -y
    AddQuad(p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), color); // +z
    AddQuad(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0), color); // -z
}

void MeshBuilder::AddCylinder(Vector3 base, float radius, float height, int segments, Color color) {
    segments = std::max(3, segments);
    const float y0 = base.y, y1 = base.y + height;
    auto ring = [&](int i, float y) {
        // The modulo takes the last step back to angle 0, so the seam closes on exactly the same
        // points.
        const float a = 2 * Mathf::PI * static_cast<float>(i % segments) / segments;
        return Vector3{base.x + radius * std::cos(a), y, base.z + radius * std::sin(a)};
    };
    const Vector3 top{base.x, y1, base.z}, bottom{base.x, y0, base.z};
    for (int i = 0; i < segments; ++i) {
        AddQuad(ring(i, y0), ring(i, y1), ring(i + 1, y1), ring(i + 1, y0), color);
        // The top fan runs against the ring and the bottom fan along it, so that one faces up and
        // the other down.
        AddTriangle(top, ring(i + 1, y1), ring(i, y1), color);
        AddTriangle(bottom, ring(i, y0), ring(i + 1, y0), color);
    }
}

MeshPtr MeshBuilder::Build() {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    // A moved-from mesh has unspecified contents; the fresh one makes vertexCount() start from 0
    // again.
    mesh_ = Mesh{};
    m->MarkChanged();
    return m;
}

} // namespace engine
