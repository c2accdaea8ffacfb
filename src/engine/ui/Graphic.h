#pragma once
// Base of everything an interface draws (images, raw images, texts). The colour is the
// element's own; `tint` is the press/disabled feedback a Selectable lays over it. Both alpha
// and colour tweens drive `color`.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/TweenTargets.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component, public IColorTarget, public IAlphaTarget {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    Color tint = Color::white();

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    // Hit test of this graphic alone (its rect); masks and groups are the raycaster's part.
    virtual bool Raycast(Vector2 screenPoint) const;
    // Preferred size for layout (0 when the graphic has none).
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }

private:
    // The layout cache watches these for changes to their public fields.
    ComponentRegistry<Graphic>::Entry registryEntry_{this};
};

} // namespace engine
