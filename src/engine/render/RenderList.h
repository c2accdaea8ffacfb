#pragma once
// What the cameras see, as a flat list per camera for the front end: camera passes by depth;
// inside a pass sprites, text meshes and particles sorted by sorting order, then farther
// first, then creation order. Coordinates are screen pixels (origin bottom-left, y up).
// A camera that sees meshes gets its depth-buffered picture in `meshFrame` (MeshRaster.h): its
// sprites and particles are drawn into it and leave the item list; text stays on top.
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLayout.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Renderer;
struct MeshFrame;

struct RenderItem {
    enum class Kind { Sprite, Text, Particle };
    Kind kind = Kind::Sprite;
    const GameObject* object = nullptr;
    std::string name;
    std::string sprite;
    std::array<Vector2, 4> corners{}; // bottom-left, top-left, top-right, bottom-right
    Rect rect;                        // bounds of the corners
    float rotation = 0;               // degrees counter-clockwise
    bool flipX = false, flipY = false;
    Color color;
    int sortingOrder = 0;
    float depth = 0; // distance in front of the camera
    // Text
    std::string font;
    TextLayoutResult text; // font units; multiply by textScale for pixels
    float textScale = 1;
};

struct CameraPass {
    Camera* camera = nullptr;
    Rect pixelRect;
    Camera::ClearFlags clearFlags = Camera::ClearFlags::SolidColor;
    Color clearColor;
    Color skyTop, skyBottom;  // the gradient of a Sky clear
    bool clearScreen = false; // the whole screen goes black first
    std::vector<RenderItem> items;
    std::shared_ptr<MeshFrame> meshFrame; // null for a camera without meshes
};

class RenderList {
public:
    static std::vector<CameraPass> Build();
    // The same into `passes`, reusing their item lists (a front end building them every frame
    // then allocates no lists once the scene stops growing).
    static void Build(std::vector<CameraPass>& passes);
    // Renderers seen by any camera now get OnBecameVisible, those seen by none
    // OnBecameInvisible (run after every frame once a camera exists).
    static void UpdateVisibility(const std::vector<Renderer*>& renderers);
};

} // namespace engine
