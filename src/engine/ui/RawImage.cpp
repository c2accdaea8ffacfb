/*
 * Measures the shown part of a texture: its pixel size times the UV rectangle's size, so a 256
 * pixel wide texture with a UV width of 0.5 measures 128.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    // Without a texture the rect keeps its current size.
    if (!rt || !texture)
        return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, texture->width() * uvRect.width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, texture->height() * uvRect.height);
}

float RawImage::preferredWidth() const {
    return texture ? texture->width() * uvRect.width : 0.0f;
}
float RawImage::preferredHeight() const {
    return texture ? texture->height() * uvRect.height : 0.0f;
}

} // namespace engine
