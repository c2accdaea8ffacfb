#pragma once
// A screen-space overlay canvas: the root of an interface tree, drawn over every camera. A root
// canvas takes the whole screen; with ScaleWithScreenSize it keeps a reference resolution
// (1080x1920 by default) and scales to the screen, blending between matching the width (0) and
// the height (1) in log space. Canvases draw in sortingOrder (ties: creation order); a nested
// canvas with overrideSorting draws as its own layer with its own order.
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class RectTransform;

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases only
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f; // ConstantPixelSize

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    RectTransform* rectTransform() const;

    // Fits root canvases to the screen and runs the layout pass of every canvas, always. Call
    // it to read laid-out rects in the same frame after changing public fields by hand.
    static void ForceUpdateCanvases();
    // The same, but only when something the layout reads changed since the last pass: a
    // tracked change (rects, activity, hierarchy, components, see UiChanges.h), a public field
    // of a graphic, layout or group component, or the screen. Hit tests and the drawing list
    // call it. Returns a stamp that changes whenever the laid-out and hit-tested state may have.
    static std::uint64_t UpdateCanvases();
    // Enabled canvases on active objects that draw as their own layer (roots and overriding
    // nested ones), in drawing order.
    static std::vector<Canvas*> SortedDrawLayers();

    // Screen size the canvases fit to (the application's screen).
    static Vector2 ScreenSize();

    // Places a root canvas over the screen now.
    void FitToScreen();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    ComponentRegistry<Canvas>::Entry registryEntry_{this};
};

} // namespace engine
