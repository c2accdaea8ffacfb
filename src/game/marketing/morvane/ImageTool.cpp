/*
 * Stores downloaded pictures as PNG files in the SDK's cache folder and turns them back into
 * textures. Saving and loading both start in resolvePath, which yields a path for a plain name and
 * an empty string otherwise, so a refused name ends as "not cached" instead of touching the disk.
 * Loading then runs through loadPNG, which also clears out a file that does not decode. The object
 * holds no state of its own; the folder is the only shared data.
 */
#include "game/marketing/morvane/ImageTool.h"

#include <system_error>

#include "engine/render/PngCodec.h"
#include "game/marketing/morvane/CacheFolder.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

ImageTool::ImageTool() {
    CacheFolder::ensure();
}

std::filesystem::path ImageTool::CACHE_PATH() {
    return CacheFolder::path();
}

bool ImageTool::isPlainName(const std::string& resourceId) {
    // The empty test matters: without it "" would pass, since the loop below would have nothing to
    // refuse.
    if (resourceId.empty() || resourceId.size() > kMaxNameLength || resourceId[0] == '.')
        return false;
    // Bytes are checked one by one, so "icon_1.v2" passes, while "a%20b" fails at "%" and a
    // non-ASCII letter fails at its first byte.
    for (unsigned char c : resourceId) {
        bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '-' && c != '_')
            return false;
    }
    return true;
}

std::string ImageTool::resolvePath(const std::string& fileName) const {
    if (!isPlainName(fileName))
        return {};
    return CacheFolder::fileOf(fileName, EX_PNG);
}

bool ImageTool::isFileExist(const std::string& path) const {
    return CacheFolder::isFile(path);
}

bool ImageTool::isCacheExist(const std::string& resourceId) const {
    return isFileExist(resolvePath(resourceId));
}

bool ImageTool::saveTexture(const std::string& resourceId, const engine::Texture2D& texture) {
    std::string path = resolvePath(resourceId);
    if (path.empty()) {
        Logger::warning("The picture is not cached: its name is no plain file name : " +
                        resourceId);
        return false;
    }
    std::vector<std::uint8_t> png;
    // The order counts: png is filled by the encoder before the view over it is built, and a
    // failed encoding skips the write.
    if (!engine::EncodePng(texture, png) ||
        !CacheFolder::writeWhole(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        Logger::error("Save cache image FAIL.");
        return false;
    }
    return true;
}

engine::TexturePtr ImageTool::loadTextureFromCache(const std::string& resourceId) {
    std::string path = resolvePath(resourceId);
    if (!isFileExist(path)) {
        Logger::error("There is no cached file.");
        return nullptr;
    }
    return loadPNG(path);
}

engine::TexturePtr ImageTool::loadPNG(const std::string& filePath) {
    if (!isFileExist(filePath))
        return nullptr;
    std::optional<std::string> bytes = CacheFolder::readWhole(filePath);
    if (!bytes) {
        Logger::error("Cached file load FAIL");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>();
    if (!texture->LoadImage(std::vector<std::uint8_t>(bytes->begin(), bytes->end()))) {
        // Keeping it would block its name for good: the next download writes a sound one.
        Logger::error("Cached file load FAIL");
        // With an error_code the removal does not throw on failure; the caller gets null either
        // way.
        std::error_code ignored;
        std::filesystem::remove(filePath, ignored);
        return nullptr;
    }
    return texture;
}

void ImageTool::deleteAllCache() {
    CacheFolder::removeAll();
}

} // namespace Morvane
