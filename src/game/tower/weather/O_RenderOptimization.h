#pragma once
// Leaves an object's renderers undrawn while no camera sees it. It keeps them tested (a
// deactivated object would never hear that it came back into view), so it switches their
// drawing off and on, not the object.
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"

class O_RenderOptimization : public engine::Component, public engine::IVisibilityHandler {
public:
    void OnBecameVisible() override { SetDrawn(true); }
    void OnBecameInvisible() override { SetDrawn(false); }

private:
    void SetDrawn(bool drawn);
};
