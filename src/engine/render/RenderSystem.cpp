/*
 * Hooks the visibility update into the current Driver's render phase; with no current Driver,
 * neither the constructor nor Ensure does anything.
 */
#include "engine/render/RenderSystem.h"

#include "engine/ComponentRegistry.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem() {
    if (Driver* d = Driver::Current())
        hook_ = d->AddHook(
            FramePhase::Render,
            [] {
                // Every renderer, inactive ones too: they must turn invisible.
                if (auto* renderers = ComponentRegistry<Renderer>::Current())
                    RenderList::UpdateVisibility(renderers->members());
            },
            100);
}

void RenderSystem::Ensure() {
    // Going through the Driver's service ties the hook to that Driver, so renderers and cameras
    // can call this repeatedly.
    if (Driver* d = Driver::Current())
        d->service<RenderSystem>();
}

} // namespace engine
