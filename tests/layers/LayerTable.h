#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The libraries of src/ as the build and the game's README state them, and the check of every
// #include against them. A source tree is read from `root` (the folder holding src/).
namespace layers {

struct Library {
    std::string name;
    std::string folder;          // below src/, e.g. "game/core"
    std::set<std::string> links; // our own libraries only (no "Pkg::Target")
};

struct Table {
    std::map<std::string, Library> libraries; // by name
    std::vector<std::string> problems;        // what could not be read or does not agree

    // The library owning a file (the longest folder that holds it); empty for none.
    std::string Owner(const std::string& pathInSrc) const;
    // Every library `name` links, directly or through the ones it links.
    std::set<std::string> Reach(const std::string& name) const;
};

// The libraries of src/CMakeLists.txt (poptower_library folders and links, and the links of
// target_link_libraries), and the app folder (src/app/CMakeLists.txt) as one library "app"
// that may include whatever its targets link.
Table ReadBuild(const std::filesystem::path& root);

// The game's table in src/game/README.md (rows "| `lib` | `folder` | `links` | ... |", bottom
// to top) laid over the build's: each row must link only rows above it in the table or
// libraries outside the game, and its library must exist in the build with the same folder and
// the same links; every game library of the build must have a row.
Table ReadLayers(const std::filesystem::path& root);

// "file: #include "x" reaches <library> (<owner> links ...)" for every include in src/ that
// names a file of a library its owner does not reach, and every source file no library owns.
std::vector<std::string> CheckIncludes(const Table& table, const std::filesystem::path& root);

} // namespace layers
