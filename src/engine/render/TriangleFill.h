#pragma once
// Scan conversion shared by the mesh passes and the shadow masks: calls fn(index, b0, b1, b2)
// for every pixel centre of a w x h buffer inside the triangle (either winding), with the
// barycentric weights of the centre.
#include <algorithm>
#include <cmath>

namespace engine::raster {

template <class F>
void FillTriangle(const float (&x)[3], const float (&y)[3], int w, int h, F&& fn) {
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0 || !std::isfinite(area))
        return;
    const float inv = 1.0f / area;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py) {
        const float cy = py + 0.5f;
        for (int px = x0; px <= x1; ++px) {
            const float cx = px + 0.5f;
            const float b0 = ((x[1] - cx) * (y[2] - cy) - (y[1] - cy) * (x[2] - cx)) * inv;
            const float b1 = ((x[2] - cx) * (y[0] - cy) - (y[2] - cy) * (x[0] - cx)) * inv;
            const float b2 = 1.0f - b0 - b1;
            if (b0 < 0 || b1 < 0 || b2 < 0)
                continue;
            fn(py * w + px, b0, b1, b2);
        }
    }
}

} // namespace engine::raster
