#include "engine/render/RenderSystem.h"

#include "engine/render/RenderList.h"

namespace engine {

RenderSystem::RenderSystem() {
    if (Driver* d = Driver::Current())
        hook_ = d->AddHook(
            FramePhase::Render, [] { RenderList::UpdateVisibility(); }, 100);
}

void RenderSystem::Ensure() {
    if (Driver* d = Driver::Current())
        d->service<RenderSystem>();
}

} // namespace engine
