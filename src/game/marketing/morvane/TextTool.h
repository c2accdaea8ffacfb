#pragma once
// The SDK's text cache: files "<name>.text" in the folder "cache" of the app's data folder.
// Without a data folder there is no cache (never a bare "/cache"): saves are refused with
// their error line and loads give an empty text.
#include <filesystem>
#include <string>

namespace Morvane {

class TextTool {
public:
    static constexpr const char* SLASH = "/";
    static constexpr const char* EX_PRIVACY_POLICY = ".text";

    // Makes the folder when it does not exist yet.
    TextTool();

    // Empty when the app has no data folder.
    static std::filesystem::path CACHE_PATH();

    std::string resolvePath(const std::string& fileName) const;
    bool isFileExist(const std::string& path) const;
    bool isCacheExist(const std::string& resourceId) const;
    // False (logged) when the file could not be written whole.
    bool saveText(const std::string& resourceId, const std::string& text);
    std::string loadTextFromCache(const std::string& resourceId);
    std::string loadText(const std::string& filePath);
    void deleteAllCache();
};

} // namespace Morvane
