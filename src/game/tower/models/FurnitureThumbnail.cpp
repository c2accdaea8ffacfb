#include "game/tower/models/FurnitureThumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/render/SpriteCatalog.h"
#include "engine/render/TriangleFill.h"
#include "game/tower/models/FurnitureModel.h"

using engine::Vector3;

std::vector<std::uint8_t> FurnitureThumbnail::Draw(const C_ItemStaticInfo& item, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    const engine::MeshPtr mesh = FurnitureModel::Build(item);
    if (!mesh || mesh->vertices.empty() || size <= 0)
        return rgba;
    // Wall pieces are seen hanging on the right wall (their face toward +x).
    const engine::Quaternion view =
        engine::Quaternion::Inverse(engine::Quaternion::Euler(30, 225, 0));
    const Vector3 light = engine::Quaternion::Euler(52, 212, 0) * Vector3::forward();
    const Vector3 centre = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
    std::vector<Vector3> v(mesh->vertices.size());
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = view * (mesh->vertices[i] - centre);
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    const float scale = size * 0.86f / std::max({x1 - x0, y1 - y0, 1e-3f});
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    std::vector<float> depth(static_cast<std::size_t>(size) * size,
                             std::numeric_limits<float>::infinity());
    const auto& tris = mesh->triangles;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const int idx[3] = {tris[t], tris[t + 1], tris[t + 2]};
        float x[3], y[3], z[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = size * 0.5f + (v[idx[k]].x - cx) * scale;
            y[k] = size * 0.5f - (v[idx[k]].y - cy) * scale;
            z[k] = v[idx[k]].z;
        }
        if ((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]) <= 0)
            continue; // faces away
        const Vector3& a = mesh->vertices[idx[0]];
        const Vector3 n =
            Vector3::Cross(mesh->vertices[idx[1]] - a, mesh->vertices[idx[2]] - a).normalized();
        const float shade = 0.62f + 0.42f * std::max(0.0f, -Vector3::Dot(n, light));
        const engine::Color c = mesh->ColorAt(idx[0]);
        engine::raster::FillTriangle(x, y, size, size, [&](int i, float b0, float b1, float b2) {
            const float d = z[0] * b0 + z[1] * b1 + z[2] * b2;
            if (!(d < depth[i]))
                return;
            depth[i] = d;
            auto byte = [](float f) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
            };
            std::uint8_t* p = &rgba[static_cast<std::size_t>(i) * 4];
            p[0] = byte(c.r * shade);
            p[1] = byte(c.g * shade);
            p[2] = byte(c.b * shade);
            p[3] = 255;
        });
    }
    return rgba;
}

void FurnitureThumbnail::Install(std::vector<C_ItemStaticInfo> items) {
    auto byId = std::make_shared<std::map<int, C_ItemStaticInfo>>();
    for (C_ItemStaticInfo& item : items)
        byId->emplace(item.id, std::move(item));
    static constexpr std::string_view kPrefix = "Furniture_"; // C_ItemStaticInfo::ThumbnailName
    engine::SpriteCatalog::Current().SetPainter(
        std::string(kPrefix),
        [byId](std::string_view name, int size, std::vector<std::uint8_t>& rgba) {
            const std::string_view digits = name.substr(kPrefix.size());
            int id = 0;
            for (char ch : digits) {
                if (ch < '0' || ch > '9')
                    return false;
                id = id * 10 + (ch - '0');
                if (id > 1000000)
                    return false;
            }
            auto it = byId->find(id);
            if (digits.empty() || it == byId->end())
                return false;
            rgba = Draw(it->second, size);
            return true;
        });
}
