#include "engine/render/SpriteCatalog.h"

#include "engine/Driver.h"

namespace engine {

SpriteCatalog& SpriteCatalog::Current() {
    if (Driver* d = Driver::Current())
        return d->service<SpriteCatalog>();
    static SpriteCatalog fallback;
    return fallback;
}

std::optional<SpriteInfo> SpriteCatalog::Find(std::string_view name) const {
    auto it = registered_.find(name);
    if (it != registered_.end())
        return it->second;
    if (lookup_)
        return lookup_(name);
    return std::nullopt;
}

} // namespace engine
