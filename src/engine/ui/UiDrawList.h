#pragma once
// The interface as a flat, ordered drawing list in screen coordinates (pixels, origin at the
// bottom-left, y up): the front end draws the items in order, tests read the layout from it.
#include "engine/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLayout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct UiDrawItem {
    enum class Kind { Image, RawImage, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr; // valid until objects change
    std::string name;                   // the object's name
    // Corners in screen space: bottom-left, top-left, top-right, bottom-right (rotation and
    // scale applied). `rect` is the box before rotation (same centre; width and height along
    // the element's own axes), so rect + rotation + flipX describe it as well.
    std::array<Vector2, 4> corners{};
    Rect rect;
    float rotation = 0;       // degrees, counter-clockwise
    Color color;              // colour x tint x canvas-group alpha
    std::optional<Rect> clip; // masks above, intersected
    int layerOrder = 0;       // sorting order of the canvas layer
    // Image
    std::string sprite;
    Image::Type imageType = Image::Type::Simple;
    std::vector<Vector2> fillTriangles; // Filled: 0..1 of the rect, also the UVs
    bool flipX = false, flipY = false;  // negative scale
    // RawImage
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    // Text
    std::string font;
    TextLayoutResult text; // line boxes relative to the rect's top-left, y down, canvas units
    float textScale = 1;   // screen pixels per canvas unit (font sizes are in canvas units)
};

class UiDrawList {
public:
    // Runs the canvas layout, then lists every visible graphic of every canvas layer in
    // drawing order (alpha-0 items are left out).
    static std::vector<UiDrawItem> Build();
    // The same into `items`, reusing its items and their buffers (a front end that builds the
    // list every frame allocates nothing once the interface stops growing).
    static void Build(std::vector<UiDrawItem>& items);
};

} // namespace engine
