#pragma once
#include <filesystem>

namespace engine {

// The read-only folder of data sheets and default settings: $POPTOWER_DATA_DIR when set, else a
// "data" folder beside the executable (or one level up, or ../share/poptower), else the source
// tree's data/ folder.
std::filesystem::path FindResourceFolder();

// Where a player's own files go when neither --data-dir nor the "dataFolder" setting names a
// folder: $POPTOWER_HOME, else $XDG_DATA_HOME/poptower, else ~/.local/share/poptower, else
// poptower-data in the working folder.
std::filesystem::path DefaultPersistentDataFolder();

} // namespace engine
