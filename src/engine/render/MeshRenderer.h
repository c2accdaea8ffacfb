#pragma once
// Draws the MeshFilter's mesh on the same object into the depth-buffered pass of every camera
// that sees its layer (see MeshRaster.h). Culled by the mesh's bounds in world space.
//
// Shading: by default the scene's DirectionalLight lights each face over its vertex colours.
// A material with the six face colours ("_Color1_F"/"_Color1_D" for faces along +z/-z,
// "_Color1_R"/"_Color1_L" for +x/-x, "_Color1_T"/"_Color1_B" for +y/-y, in the mesh's own axes)
// colours faces by their normal instead and takes no light, so a turned room keeps each wall
// its colour.
#include "engine/ComponentRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

class MeshRenderer : public Renderer {
public:
    // The MeshFilter's mesh, or null.
    const Mesh* mesh() const;
    bool WorldBounds(Vector3& min, Vector3& max) const override;
    std::optional<std::uint64_t> BoundsKey() const override;

    // True when the material carries the six face colours.
    static bool UsesFaceColors(const Material* m);
    // The face colour for a local normal (its largest axis picks the property).
    static Color FaceColor(const Material& m, Vector3 localNormal);

private:
    // Mesh passes walk this index, not every renderer.
    ComponentRegistry<MeshRenderer>::Entry registryEntry_{this};
};

} // namespace engine
