#pragma once
// Scan conversion shared by the mesh passes and the shadow masks: calls fn(index, b0, b1, b2)
// for every pixel centre of a w x h buffer inside the triangle (either winding), with the
// barycentric weights of the centre.
#include <algorithm>
#include <cmath>

namespace engine::raster {

inline constexpr float kEdgeSlack = 1e-5f;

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
    if (x0 > x1 || y0 > y1)
        return;
    // Weight k at (cx, cy) is a[k] * cx + b[k] * cy + c[k], already divided by the area.
    const int j[3] = {1, 2, 0}, l[3] = {2, 0, 1};
    float a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = (y[j[k]] - y[l[k]]) * inv;
        b[k] = (x[l[k]] - x[j[k]]) * inv;
        c[k] = (x[j[k]] * y[l[k]] - x[l[k]] * y[j[k]]) * inv;
    }
    for (int py = y0; py <= y1; ++py) {
        const float cy = py + 0.5f;
        // The span of centres where every weight is >= 0, widened by a pixel against rounding;
        // each centre is still tested exactly.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1) + 1;
        bool empty = false;
        for (int k = 0; k < 3 && !empty; ++k) {
            const float rest = b[k] * cy + c[k];
            if (a[k] > 0)
                lo = std::max(lo, -rest / a[k] - 1);
            else if (a[k] < 0)
                hi = std::min(hi, -rest / a[k] + 1);
            else if (rest < 0)
                empty = true;
        }
        if (empty || !(lo <= hi))
            continue;
        const int from = std::max(x0, static_cast<int>(lo)),
                  to = std::min(x1, static_cast<int>(hi));
        const float r0 = b[0] * cy + c[0], r1 = b[1] * cy + c[1];
        for (int px = from; px <= to; ++px) {
            const float cx = px + 0.5f;
            const float w0 = a[0] * cx + r0, w1 = a[1] * cx + r1, w2 = 1.0f - w0 - w1;
            // A hair of slack: a centre on an edge two triangles share goes to one of them at
            // least, never to neither (the depth test keeps the first).
            if (w0 < -kEdgeSlack || w1 < -kEdgeSlack || w2 < -kEdgeSlack)
                continue;
            fn(py * w + px, w0, w1, w2);
        }
    }
}

} // namespace engine::raster
