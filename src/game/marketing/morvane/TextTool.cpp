#include "game/marketing/morvane/TextTool.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/services/Services.h"
#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

namespace fs = std::filesystem;

fs::path TextTool::CACHE_PATH() {
    fs::path data = engine::Services::application().PersistentDataPath();
    if (data.empty())
        return {};
    return data / "cache";
}

TextTool::TextTool() {
    fs::path folder = CACHE_PATH();
    std::error_code error;
    if (!folder.empty() && !fs::exists(folder, error))
        fs::create_directories(folder, error);
}

std::string TextTool::resolvePath(const std::string& fileName) const {
    fs::path folder = CACHE_PATH();
    if (folder.empty())
        return {};
    return folder.string() + SLASH + fileName + EX_PRIVACY_POLICY;
}

bool TextTool::isFileExist(const std::string& path) const {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool TextTool::isCacheExist(const std::string& resourceId) const {
    return isFileExist(resolvePath(resourceId));
}

bool TextTool::saveText(const std::string& resourceId, const std::string& text) {
    std::string path = resolvePath(resourceId);
    if (path.empty()) {
        Logger::error("Save cache text FAIL.");
        return false;
    }
    // Written beside and moved into place, so a failed write never leaves half a text.
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            Logger::error("Save cache text FAIL.");
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        Logger::error("Save cache text FAIL.");
        return false;
    }
    return true;
}

std::string TextTool::loadTextFromCache(const std::string& resourceId) {
    std::string path = resolvePath(resourceId);
    if (!isFileExist(path)) {
        Logger::error("There is no cached file.");
        return {};
    }
    return loadText(path);
}

std::string TextTool::loadText(const std::string& filePath) {
    if (!isFileExist(filePath))
        return {};
    std::ifstream in(filePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Logger::error("Cached file load FAIL");
        return {};
    }
    return text.str();
}

void TextTool::deleteAllCache() {
    fs::path folder = CACHE_PATH();
    std::error_code error;
    if (!folder.empty() && fs::exists(folder, error))
        fs::remove_all(folder, error);
}

} // namespace Morvane
