/*
 * Maps resource ids to ".text" files and leaves the file work to CacheFolder, turning its failures
 * into log lines and plain return values. Methods taking a resourceId go through resolvePath;
 * loadText takes a ready path.
 */
#include "game/marketing/morvane/TextTool.h"

#include "game/marketing/morvane/CacheFolder.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

namespace fs = std::filesystem;

fs::path TextTool::CACHE_PATH() {
    return CacheFolder::path();
}

TextTool::TextTool() {
    CacheFolder::ensure();
}

std::string TextTool::resolvePath(const std::string& fileName) const {
    return CacheFolder::fileOf(fileName, EX_PRIVACY_POLICY);
}

bool TextTool::isFileExist(const std::string& path) const {
    return CacheFolder::isFile(path);
}

bool TextTool::isCacheExist(const std::string& resourceId) const {
    return isFileExist(resolvePath(resourceId));
}

bool TextTool::saveText(const std::string& resourceId, const std::string& text) {
    if (!CacheFolder::writeWhole(resolvePath(resourceId), text)) {
        Logger::error("Save cache text FAIL.");
        return false;
    }
    return true;
}

// An empty result can mean a missing file, a failed read or a file that is itself empty, so
// callers who must tell them apart should ask isCacheExist first.
std::string TextTool::loadTextFromCache(const std::string& resourceId) {
    std::string path = resolvePath(resourceId);
    if (!isFileExist(path)) {
        Logger::error("There is no cached file.");
        return {};
    }
    return loadText(path);
}

std::string TextTool::loadText(const std::string& filePath) {
    // Direct callers pass their own path, so existence is tested again here, this time without a
    // log line.
    if (!isFileExist(filePath))
        return {};
    std::optional<std::string> text = CacheFolder::readWhole(filePath);
    if (!text) {
        Logger::error("Cached file load FAIL");
        return {};
    }
    return *text;
}

void TextTool::deleteAllCache() {
    CacheFolder::removeAll();
}

} // namespace Morvane
