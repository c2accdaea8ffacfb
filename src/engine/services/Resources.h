#pragma once
// Static view of the current Driver's ResourceRegistry.
#include "engine/services/ResourceRegistry.h"

namespace engine {

class Resources {
public:
    static ResourceRegistry& registry();

    // Data sheets: LoadText("ItemData") reads <data folder>/ItemData.json.
    static std::optional<std::string> LoadText(std::string_view path) {
        return registry().LoadText(path);
    }
    static std::optional<nlohmann::ordered_json> LoadJson(std::string_view path) {
        return registry().LoadJson(path);
    }
    // The prefab registered at `path`, or null.
    static const PrefabFactory* Load(std::string_view path) { return registry().FindPrefab(path); }
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr) {
        return registry().InstantiatePrefab(path, parent);
    }
    static std::optional<SpriteInfo> FindSprite(std::string_view name) {
        return registry().FindSprite(name);
    }
};

} // namespace engine
