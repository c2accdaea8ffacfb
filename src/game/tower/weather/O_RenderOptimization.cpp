/*
 * Applies one drawn state to the object's own renderers.
 */
#include "game/tower/weather/O_RenderOptimization.h"

void O_RenderOptimization::SetDrawn(bool drawn) {
    for (engine::Renderer* r : GetComponents<engine::Renderer>())
        r->forceRenderingOff = !drawn;
}
