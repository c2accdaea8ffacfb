#pragma once
// A texture (a downloaded picture) drawn in the element's rect.
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize(); // rect size = texture size
    float preferredWidth() const override;
    float preferredHeight() const override;
};

} // namespace engine
