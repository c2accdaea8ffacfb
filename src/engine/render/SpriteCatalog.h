#pragma once
// What the models need to know about a sprite by name: its pixel size, nine-slice border and
// pixels per world unit. The front end installs a lookup over its art; headless, sprites are
// unknown unless registered, and sizes fall back to the caller's defaults.
#include "engine/Math.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SpriteInfo {
    Vector2 pixelSize;             // width, height in pixels
    Vector4 border;                // left, bottom, right, top in pixels (nine-slice)
    float pixelsPerUnit = 100.0f;  // world size = pixels / pixelsPerUnit
};

class SpriteCatalog {
public:
    using Lookup = std::function<std::optional<SpriteInfo>(std::string_view name)>;

    // The current Driver's catalog (a process-wide fallback without a Driver).
    static SpriteCatalog& Current();

    void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }
    void Register(std::string name, SpriteInfo info) { registered_[std::move(name)] = info; }
    // Registered entries win over the lookup.
    std::optional<SpriteInfo> Find(std::string_view name) const;

private:
    Lookup lookup_;
    std::map<std::string, SpriteInfo, std::less<>> registered_;
};

} // namespace engine
