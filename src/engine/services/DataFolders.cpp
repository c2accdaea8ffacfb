/*
 * Finds folders from environment variables first and then from fixed places. The resource search
 * tests candidates on disk, while the player folder is worked out from the environment and working
 * folder alone and is not created here.
 */
#include "engine/services/DataFolders.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

bool LooksLikeResourceFolder(const std::filesystem::path& dir) {
    // With an error code passed in, a missing or inaccessible folder counts as "no" instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "settings.json", ec);
}

} // namespace

std::filesystem::path FindResourceFolder() {
    // An override is returned as it stands, without the settings.json test; an empty one counts as
    // unset.
    if (const char* env = std::getenv("POPTOWER_DATA_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path dir = exe.parent_path();
        // For /opt/game/bin/app this tries /opt/game/bin/data, /opt/game/data, then
        // /opt/game/share/poptower.
        for (const auto& candidate :
             {dir / "data", dir.parent_path() / "data", dir.parent_path() / "share/poptower"}) {
            if (LooksLikeResourceFolder(candidate)) {
                return candidate;
            }
        }
    }
    return std::filesystem::path(POPTOWER_SOURCE_DIR) / "data";
}

std::filesystem::path DefaultPersistentDataFolder() {
    if (const char* home = std::getenv("POPTOWER_HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::absolute(home);
    }
    // A relative path is skipped here, whereas POPTOWER_HOME is made absolute against the working
    // folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "poptower";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".local/share/poptower";
    }
    return std::filesystem::current_path() / "poptower-data";
}

} // namespace engine
