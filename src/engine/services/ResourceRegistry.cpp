/*
 * Reads JSON data sheets from a folder and keeps prefab factories and sprites in memory under
 * their names. LoadJson parses what LoadText returns, and LoadText checks the path with
 * IsValidPath before it touches the disk. Prefabs pass the same check when registered, so their
 * lookups skip it. A sheet that cannot be loaded is logged and comes back as an empty optional.
 */
#include "engine/services/ResourceRegistry.h"

#include "engine/Debug.h"
#include "engine/services/DataFolders.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

ResourceRegistry::ResourceRegistry() : dataFolder_(FindResourceFolder()) {}

ResourceRegistry::ResourceRegistry(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

// Checks the path segment by segment; a doubled or trailing "/" yields an empty segment, so "a//b"
// and "a/" are both refused.
bool ResourceRegistry::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t sep = path.find('/', start);
        // In the last segment `sep` is npos; the huge count that results is cut by substr to the
        // rest of the path.
        std::string_view segment = path.substr(start, sep - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (sep == std::string_view::npos) {
            return true;
        }
        start = sep + 1;
    }
}

std::optional<std::string> ResourceRegistry::LoadText(std::string_view path) const {
    if (!IsValidPath(path)) {
        Debug::LogWarning("Resources: refused the path '" + std::string(path) + "'.");
        return std::nullopt;
    }
    std::filesystem::path file = dataFolder_ / (std::string(path) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogWarning("Resources: no data sheet '" + std::string(path) + "' at " +
                          file.string() + ".");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets failbit on `text`, not on `in`, so it is returned as an empty string.
    text << in.rdbuf();
    if (in.bad()) {
        Debug::LogWarning("Resources: cannot read " + file.string() + ".");
        return std::nullopt;
    }
    return text.str();
}

std::optional<nlohmann::ordered_json> ResourceRegistry::LoadJson(std::string_view path) const {
    auto text = LoadText(path);
    if (!text) {
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text->size());
        auto line = 1 + std::count(text->begin(), text->begin() + static_cast<long>(at), '\n');
        Debug::LogWarning("Resources: data sheet '" + std::string(path) +
                          "' is not valid JSON (line " + std::to_string(line) + ").");
        return std::nullopt;
    }
}

void ResourceRegistry::RegisterPrefab(std::string path, PrefabFactory factory) {
    if (!IsValidPath(path) || !factory) {
        Debug::LogWarning("Resources: refused a prefab at '" + path + "'.");
        return;
    }
    prefabs_.insert_or_assign(std::move(path), std::move(factory));
}

bool ResourceRegistry::HasPrefab(std::string_view path) const {
    return prefabs_.find(path) != prefabs_.end();
}

// The pointer leads into the map: registering other paths leaves it valid, while registering this
// path again replaces the factory behind it.
const PrefabFactory* ResourceRegistry::FindPrefab(std::string_view path) const {
    auto it = prefabs_.find(path);
    return it != prefabs_.end() ? &it->second : nullptr;
}

GameObject* ResourceRegistry::InstantiatePrefab(std::string_view path, Transform* parent) const {
    const PrefabFactory* prefab = FindPrefab(path);
    return prefab != nullptr ? Instantiate(*prefab, parent) : nullptr;
}

std::vector<std::string> ResourceRegistry::PrefabPaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : prefabs_) {
        paths.push_back(entry.first);
    }
    return paths;
}

void ResourceRegistry::RegisterSprite(SpriteInfo sprite) {
    // Copied, since the name serves both as map key and inside the stored sprite.
    std::string name = sprite.name;
    sprites_.insert_or_assign(std::move(name), std::move(sprite));
}

void ResourceRegistry::RegisterSpriteResolver(
    std::function<std::optional<SpriteInfo>(std::string_view)> resolver) {
    // Calling an empty std::function throws, so FindSprite must never meet one.
    if (resolver) {
        spriteResolvers_.push_back(std::move(resolver));
    }
}

// A registered sprite wins over the resolvers, and the first resolver to answer wins over later
// ones. Answers are not stored, so each lookup asks again.
std::optional<SpriteInfo> ResourceRegistry::FindSprite(std::string_view name) const {
    if (auto it = sprites_.find(name); it != sprites_.end()) {
        return it->second;
    }
    for (const auto& resolver : spriteResolvers_) {
        if (auto found = resolver(name)) {
            return found;
        }
    }
    return std::nullopt;
}

} // namespace engine
