/*
 * Measures the vertex bounds on the first request and keeps them until MarkChanged clears the
 * flag.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::Measure() const {
    boundsKnown_ = true;
    if (vertices.empty()) {
        min_ = max_ = Vector3::zero();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    min_ = max_ = vertices[0];
    for (const Vector3& v : vertices) {
        min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
        max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
    }
}

Vector3 Mesh::boundsMin() const {
    if (!boundsKnown_)
        Measure();
    return min_;
}

Vector3 Mesh::boundsMax() const {
    if (!boundsKnown_)
        Measure();
    return max_;
}

} // namespace engine
