#pragma once
// Text in the world. characterSize is world units per font unit (a 10-point line with
// characterSize 0.1 is about 1.15 units tall); anchor places the block against the object.
#include "engine/TweenTargets.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class TextMesh : public Renderer, public IColorTarget, public IAlphaTarget {
public:
    std::string text;
    std::string font;
    int fontSize = 10;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAnchor alignment = TextAnchor::UpperLeft; // only the horizontal part is used
    bool richText = true;
    Color color = Color::white();

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    // Lines in font units (unwrapped) and the block's size in world units.
    TextLayoutResult Layout() const;
    Vector2 worldSize() const;
    // Local offset of the block's top-left corner from the object, in world units.
    Vector2 blockOffset() const;
    bool WorldBounds(Vector3& min, Vector3& max) const override;
};

} // namespace engine
