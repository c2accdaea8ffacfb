#pragma once
// Holds the mesh an object draws. Meshes are shared: clearing drops this object's reference
// only, never the mesh other objects still draw.
#include "engine/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshPtr sharedMesh;
    void Clear() { sharedMesh.reset(); }
};

} // namespace engine
