#pragma once
// What the models need to know about a sprite by name: its pixel size, nine-slice border and
// pixels per world unit. Looked up in this order: entries registered here, the installed lookup
// (the front end's art), then the sprites of the Driver's ResourceRegistry. Unknown sprites make
// the callers fall back to their defaults.
#include "engine/Math.h"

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

class SpriteCatalog {
public:
    using Lookup = std::function<std::optional<SpriteMetrics>(std::string_view name)>;
    // A sprite's texel at uv (0..1 from its bottom-left), for sprites drawn into mesh passes.
    using TexelLookup = std::function<Color(std::string_view name, Vector2 uv)>;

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
    bool HasTexelLookup() const { return static_cast<bool>(texels_); }
    // White without a lookup: headless, a sprite is its full quad.
    Color Sample(std::string_view name, Vector2 uv) const {
        return texels_ ? texels_(name, uv) : Color::white();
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
