#pragma once
// The SDK's picture cache: PNG files "<name>.png" in the cache folder (CacheFolder.h), named by
// the last "/" segment of the picture's URL. Only a plain name names a file (1 to 100 letters,
// digits, ".", "-", "_", not opening with "."): a URL ending in "/", "..", a query or an escape
// is shown and never cached. URLs with the same last segment share one file.
//
//   ImageTool tool;
//   std::string id = HttpsClient::resourceIdOf(url);
//   if (engine::TexturePtr cached = tool.loadTextureFromCache(id)) show(cached);
//   else download, show, tool.saveTexture(id, *texture);
//
// A cached file that does not decode counts as missing: it is deleted, so the next download
// replaces it.
#include <filesystem>
#include <string>

#include "engine/render/Texture2D.h"

namespace Morvane {

class ImageTool {
public:
    static constexpr const char* SLASH = "/";
    static constexpr const char* EX_PNG = ".png";
    static constexpr std::size_t kMaxNameLength = 100;

    // Makes the folder when it does not exist yet.
    ImageTool();

    // Empty when the app has no data folder.
    static std::filesystem::path CACHE_PATH();
    static bool isPlainName(const std::string& resourceId);

    // Empty for a name that is not plain, or without a folder.
    std::string resolvePath(const std::string& fileName) const;
    bool isFileExist(const std::string& path) const;
    bool isCacheExist(const std::string& resourceId) const;
    // False (logged) when the picture could not be encoded or written whole.
    bool saveTexture(const std::string& resourceId, const engine::Texture2D& texture);
    // Null (logged) when there is no usable cached file.
    engine::TexturePtr loadTextureFromCache(const std::string& resourceId);
    engine::TexturePtr loadPNG(const std::string& filePath);
    // Removes the whole cache folder (the texts too).
    void deleteAllCache();
};

} // namespace Morvane
