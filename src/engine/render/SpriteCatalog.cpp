/*
 * Answers sprite metrics by name, falling through from registered entries to the installed lookup
 * and then to the Driver's resources, where the first source that knows the name wins.
 */
#include "engine/render/SpriteCatalog.h"

#include "engine/Driver.h"
#include "engine/services/ResourceRegistry.h"

namespace engine {

SpriteCatalog& SpriteCatalog::Current() {
    if (Driver* d = Driver::Current())
        return d->service<SpriteCatalog>();
    // Separate from any Driver's catalog, so entries registered here are not found once a Driver
    // is current.
    static SpriteCatalog fallback;
    return fallback;
}

std::optional<SpriteMetrics> SpriteCatalog::Find(std::string_view name) const {
    auto it = registered_.find(name);
    if (it != registered_.end())
        return it->second;
    if (lookup_)
        if (auto found = lookup_(name))
            return found;
    if (Driver* d = Driver::Current())
        if (auto* resources = d->FindService<ResourceRegistry>())
            if (auto sprite = resources->FindSprite(name)) {
                // Only size and pixels per unit are copied; the border keeps its default.
                SpriteMetrics m;
                m.pixelSize = {static_cast<float>(sprite->width),
                               static_cast<float>(sprite->height)};
                m.pixelsPerUnit = sprite->pixelsPerUnit;
                return m;
            }
    return std::nullopt;
}

} // namespace engine
