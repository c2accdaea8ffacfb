#pragma once
// The engine's own component classes that override none of Update, LateUpdate and
// OnApplicationPause (images, texts, rects, renderers, cameras...). The frame loop leaves them
// out instead of calling their empty hooks twice a frame for every element on screen.
#include <typeinfo>

namespace engine::detail {

bool WithoutFrameHooks(const std::type_info& type);

} // namespace engine::detail
