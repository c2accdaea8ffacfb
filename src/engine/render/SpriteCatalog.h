#pragma once
// What the models need to know about a sprite by name: its pixel size, nine-slice border and
// pixels per world unit. Looked up in this order: entries registered here, the installed lookup
// (the front end's art), then the sprites of the Driver's ResourceRegistry. Unknown sprites make
// the callers fall back to their defaults.
#include "engine/Math.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteMetrics {
    Vector2 pixelSize;            // width, height in pixels
    Vector4 border;               // left, bottom, right, top in pixels (nine-slice)
    float pixelsPerUnit = 100.0f; // world size = pixels / pixelsPerUnit
};

// A sprite's pixels as a mesh pass samples them: straight-alpha RGBA, rows from the top. The
// pixels belong to the lookup that gave the view and stay valid while it is installed.
struct TexelView {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;

    // The texel at uv (0..1 from the bottom-left), clamped to the picture.
    Color At(Vector2 uv) const {
        const int x = std::clamp(static_cast<int>(uv.x * width), 0, width - 1);
        const int y = std::clamp(static_cast<int>((1 - uv.y) * height), 0, height - 1);
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
};

class SpriteCatalog {
public:
    using Lookup = std::function<std::optional<SpriteMetrics>(std::string_view name)>;
    // A sprite's pixels, for sprites drawn into mesh passes; none for an unknown sprite.
    using TexelLookup = std::function<std::optional<TexelView>(std::string_view name)>;

    // The current Driver's catalog (a process-wide fallback without a Driver).
    static SpriteCatalog& Current();

    void SetLookup(Lookup lookup) {
        lookup_ = std::move(lookup);
        ++version_;
    }
    void Register(std::string name, SpriteMetrics info) {
        registered_[std::move(name)] = info;
        ++version_;
    }
    // Pictures the game draws itself for a family of names ("Furniture_<id>"): fills `rgba`
    // (straight alpha, rows from the top) of a size x size picture; false leaves the art's own.
    using Painter =
        std::function<bool(std::string_view name, int size, std::vector<std::uint8_t>& rgba)>;
    void SetPainter(std::string prefix, Painter painter) {
        painters_[std::move(prefix)] = std::move(painter);
        ++version_;
    }
    bool Paint(std::string_view name, int size, std::vector<std::uint8_t>& rgba) const {
        for (const auto& [prefix, painter] : painters_)
            if (painter && name.substr(0, prefix.size()) == prefix && painter(name, size, rgba))
                return true;
        return false;
    }
    void SetTexelLookup(TexelLookup lookup) { texels_ = std::move(lookup); }
    // Looked up once per quad, not per pixel. None without a lookup: headless, a sprite is its
    // full quad in its tint.
    std::optional<TexelView> Texels(std::string_view name) const {
        if (!texels_ || name.empty())
            return std::nullopt;
        std::optional<TexelView> view = texels_(name);
        if (view && (!view->rgba || view->width <= 0 || view->height <= 0))
            return std::nullopt;
        return view;
    }
    // Changes whenever an answer of Find may have.
    std::uint64_t version() const { return version_; }
    // Registered entries win over the lookup.
    std::optional<SpriteMetrics> Find(std::string_view name) const;

private:
    Lookup lookup_;
    TexelLookup texels_;
    std::map<std::string, Painter, std::less<>> painters_;
    std::map<std::string, SpriteMetrics, std::less<>> registered_;
    std::uint64_t version_ = 0;
};

} // namespace engine
