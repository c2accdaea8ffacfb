#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace server {

// Every file of one store carries the same random id, so a client can tell the store it
// signed in to from another one, whatever address or port serves it.
class StoreIdentity {
public:
    // Reads the id from each file (making a table for it where missing). A store with no id
    // anywhere (a new folder, or one from before ids) gets a new one; a file without it takes
    // the one its siblings carry. Files that disagree were refused by the start check
    // (StoreCheck) before this runs. Throws SqliteError when a file cannot be opened.
    static std::string Establish(const std::vector<std::filesystem::path>& files);

    // A fresh id: 32 hexadecimal characters from the system's random source.
    static std::string NewId();

    // The id kept in one file, or empty (no file, or one from before ids).
    static std::string Read(const std::filesystem::path& file);
};

} // namespace server
