/*
 * Names layers 12 to 15. Mesh drawing looks up "ShadowReciever" by this exact spelling to find the
 * shadow receivers.
 */
#include "engine/render/MeshLayers.h"

#include "engine/LayerMask.h"

namespace engine {

void MeshLayers::Register() {
    LayerMask::SetLayerName(ShadowReciever, "ShadowReciever");
    LayerMask::SetLayerName(CameraInitCollider, "CameraInitCollider");
    LayerMask::SetLayerName(SelectableFurniture, "SelectableFurniture");
    LayerMask::SetLayerName(SelectedFurniture, "SelectedFurniture");
}

} // namespace engine
