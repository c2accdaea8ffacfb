#pragma once
// Layout sizes an element asks for; -1 leaves a value to the element's graphic.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"

namespace engine {

class RectTransform;

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

private:
    // The layout cache watches these for changes to their public fields.
    ComponentRegistry<LayoutElement>::Entry registryEntry_{this};
};

// Min, preferred and flexible sizes of an element on one axis (0 horizontal, 1 vertical), from
// its layout element, layout group or graphic.
class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
    static bool IgnoresLayout(RectTransform* rect);
};

} // namespace engine
