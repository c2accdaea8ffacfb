#pragma once
// A triangle mesh built by code: positions, one colour per vertex, and index triples (a, b, c)
// wound so that cross(b - a, c - a) points out of the face; a face turned away from the camera
// is its back and is culled.
// Meshes are shared between renderers through MeshPtr; a mesh never changes once drawn unless
// its builder says so through MarkChanged.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Color> colors; // one per vertex; missing entries read white
    std::vector<int> triangles;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Local bounds of the vertices (both zero for an empty mesh).
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
    // Bounds are cached; call after editing the arrays of a mesh already handed out.
    void MarkChanged() {
        boundsKnown_ = false;
        ++version_;
    }
    std::uint64_t version() const { return version_; }
    Color ColorAt(int vertex) const {
        return vertex < static_cast<int>(colors.size()) ? colors[vertex] : Color::white();
    }

private:
    void Measure() const;
    mutable bool boundsKnown_ = false;
    mutable Vector3 min_, max_;
    std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
