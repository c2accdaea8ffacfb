#pragma once
// Per-Driver render bookkeeping: installs the after-frame visibility update once a camera or a
// renderer exists.
#include "engine/Driver.h"

namespace engine {

class RenderSystem {
public:
    RenderSystem();
    static void Ensure();

private:
    HookId hook_ = 0;
};

} // namespace engine
