#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/RenderList.h"

namespace engine {

RenderSystem::RenderSystem() {
    if (Driver* d = Driver::Current())
        hook_ = d->AddHook(
            FramePhase::Render, [this] { RenderList::UpdateVisibility(renderers_); }, 100);
}

void RenderSystem::Ensure() {
    if (Driver* d = Driver::Current())
        d->service<RenderSystem>();
}

void RenderSystem::Remove(Renderer* renderer) {
    // Newest first: pooled effects come and go at the end of the list.
    auto it = std::find(renderers_.rbegin(), renderers_.rend(), renderer);
    if (it != renderers_.rend())
        renderers_.erase(std::next(it).base());
}

} // namespace engine
