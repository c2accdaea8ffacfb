#pragma once
// The SDK's file cache folder: "cache" in the app's data folder, shared by the picture and the
// text caches. Without a data folder there is none: a bare "/cache" would land at the file
// system's root, and emptying the cache would empty it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Morvane::CacheFolder {

// Empty when the app has no data folder.
std::filesystem::path path();
// Makes the folder when it does not exist yet.
void ensure();
// `folder/name + extension`, or empty without a folder.
std::string fileOf(const std::string& name, const char* extension);
bool isFile(const std::string& filePath);
// Writes beside the file and moves it into place, so a failed write never leaves half a file.
bool writeWhole(const std::string& filePath, std::string_view bytes);
// The whole file; none when it is missing or cannot be read.
std::optional<std::string> readWhole(const std::string& filePath);
// Deletes the folder with everything in it.
void removeAll();

} // namespace Morvane::CacheFolder
