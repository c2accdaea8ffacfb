#pragma once
// The render layers of the tower's rooms, named once at start-up.
namespace engine {

struct MeshLayers {
    static constexpr int ShadowReciever = 12;
    static constexpr int CameraInitCollider = 13;
    static constexpr int SelectableFurniture = 14;
    static constexpr int SelectedFurniture = 15;
    // Names the four layers (idempotent).
    static void Register();
};

} // namespace engine
