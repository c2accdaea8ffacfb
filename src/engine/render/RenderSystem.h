#pragma once
// Per-Driver render bookkeeping: the renderers that exist (so the after-frame visibility update
// need not search every object), and that update's hook.
#include <vector>

#include "engine/Driver.h"

namespace engine {

class Renderer;

class RenderSystem {
public:
    RenderSystem();
    static void Ensure();

    // Renderers enter at construction and leave at destruction, in construction order.
    void Add(Renderer* renderer) { renderers_.push_back(renderer); }
    void Remove(Renderer* renderer);
    const std::vector<Renderer*>& renderers() const { return renderers_; }

private:
    HookId hook_ = 0;
    std::vector<Renderer*> renderers_;
};

} // namespace engine
