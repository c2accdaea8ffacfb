#pragma once
#include "engine/GameObject.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

// What the headless engine knows of a picture; the front end's art draws it by name.
struct SpriteInfo {
    std::string name;
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100.0f;
};

// Resources by path: prefab factories ("FurniturePrefabs/105"), sprites by name (filled by the
// art module), and data sheets, which are JSON files of the data folder ("ItemData" is
// <data folder>/ItemData.json). Paths are relative, "/"-separated, without "." or ".."
// segments; any other path finds nothing and is logged.
class ResourceRegistry {
public:
    // The data folder found by FindResourceFolder().
    ResourceRegistry();
    explicit ResourceRegistry(std::filesystem::path dataFolder);

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

    // The sheet's text, or nothing (logged) when the file is missing or unreadable.
    std::optional<std::string> LoadText(std::string_view path) const;
    // The sheet parsed, or nothing (logged with the line and column) when it is not JSON.
    std::optional<nlohmann::ordered_json> LoadJson(std::string_view path) const;

    // A later registration of the same path replaces the earlier one.
    void RegisterPrefab(std::string path, PrefabFactory factory);
    bool HasPrefab(std::string_view path) const;
    // Null when nothing is registered there (no log: callers probe optional templates).
    const PrefabFactory* FindPrefab(std::string_view path) const;
    // Instantiates the prefab at `path`; null when there is none.
    GameObject* InstantiatePrefab(std::string_view path, Transform* parent = nullptr) const;
    std::vector<std::string> PrefabPaths() const;

    void RegisterSprite(SpriteInfo sprite);
    // For families of names drawn from an id ("Furniture_<id>"): asked, in order of
    // registration, for names not registered one by one.
    void
    RegisterSpriteResolver(std::function<std::optional<SpriteInfo>(std::string_view)> resolver);
    std::optional<SpriteInfo> FindSprite(std::string_view name) const;
    bool HasSprite(std::string_view name) const { return FindSprite(name).has_value(); }

    static bool IsValidPath(std::string_view path);

private:
    std::filesystem::path dataFolder_;
    std::map<std::string, PrefabFactory, std::less<>> prefabs_;
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
    std::vector<std::function<std::optional<SpriteInfo>(std::string_view)>> spriteResolvers_;
};

} // namespace engine
