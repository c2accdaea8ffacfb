#include "engine/sdl/Letterbox.h"

#include <algorithm>

namespace engine::sdl {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight, int aspectWidth, int aspectHeight) {
    Letterbox box;
    if (outputWidth <= 0 || outputHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) {
        return box;
    }
    // Compare in integers so exact 9:16 outputs get no one-pixel bar from rounding.
    const long long wide = static_cast<long long>(outputWidth) * aspectHeight;
    const long long tall = static_cast<long long>(outputHeight) * aspectWidth;
    if (wide > tall) { // too wide: bars left and right
        box.h = outputHeight;
        box.w = std::max(1, static_cast<int>(tall / aspectHeight));
    } else { // too tall (or exact): bars above and below
        box.w = outputWidth;
        box.h = std::max(1, static_cast<int>(wide / aspectWidth));
    }
    box.x = (outputWidth - box.w) / 2;
    box.y = (outputHeight - box.h) / 2;
    return box;
}

} // namespace engine::sdl
