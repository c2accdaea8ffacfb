#pragma once
// Walks the canvas layers in drawing order and reports each enabled graphic with what the
// hierarchy above does to it (group alpha and gates, mask clipping). Shared by the hit test and
// the drawing list so both agree on order and clipping.
#include "engine/Math.h"

#include <functional>
#include <optional>

namespace engine {

class Canvas;
class Graphic;

struct UiVisit {
    Graphic* graphic = nullptr;
    Canvas* layer = nullptr;
    int layerIndex = 0;
    int depth = 0; // running count over all layers: higher draws later (on top)
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool drawn = true; // false for a mask's own graphic with showMaskGraphic off
    std::optional<Rect> clip;
};

void WalkCanvases(const std::function<void(const UiVisit&)>& fn);

std::optional<Rect> IntersectClip(const std::optional<Rect>& a, const Rect& b);

} // namespace engine
