/*
 * Maps names to files in one folder and reads, writes and empties it. File system errors come back
 * as an empty path, false or no value instead of exceptions, and an empty path passes through
 * fileOf so that later calls simply fail. The folder must exist before writeWhole, which does not
 * create it.
 */
#include "game/marketing/morvane/CacheFolder.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/services/Services.h"

namespace Morvane::CacheFolder {

namespace fs = std::filesystem;

fs::path path() {
    fs::path data = engine::Services::application().PersistentDataPath();
    if (data.empty() || !data.is_absolute())
        return {};
    return data / "cache";
}

void ensure() {
    fs::path folder = path();
    std::error_code error;
    if (!folder.empty() && !fs::exists(folder, error))
        fs::create_directories(folder, error);
}

std::string fileOf(const std::string& name, const char* extension) {
    fs::path folder = path();
    if (folder.empty())
        return {};
    return folder.string() + "/" + name + extension;
}

bool isFile(const std::string& filePath) {
    std::error_code error;
    return !filePath.empty() && fs::is_regular_file(filePath, error);
}

bool writeWhole(const std::string& filePath, std::string_view bytes) {
    if (filePath.empty())
        return false;
    std::string temporary = filePath + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Forces buffered bytes out, so a full disk shows in the check below and not unnoticed in
        // the destructor.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // Runs after the block above has closed the stream. Both names are in the same folder, so the
    // move replaces an old file in one step.
    fs::rename(temporary, filePath, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

std::optional<std::string> readWhole(const std::string& filePath) {
    if (!isFile(filePath))
        return std::nullopt;
    std::ifstream in(filePath, std::ios::binary);
    std::ostringstream bytes;
    // An empty file sets the fail bit on `bytes`, not on `in`, so it reads as an empty string.
    bytes << in.rdbuf();
    if (!in && !in.eof())
        return std::nullopt;
    return bytes.str();
}

void removeAll() {
    fs::path folder = path();
    std::error_code error;
    if (!folder.empty() && fs::exists(folder, error))
        fs::remove_all(folder, error);
}

} // namespace Morvane::CacheFolder
