#pragma once

namespace engine {
class Settings;
}

// Scene names of the game, with their build indexes in the order registered below.
namespace GameScenes {
inline constexpr const char* kBoot = "Boot";   // build index 0
inline constexpr const char* kLogIn = "LogIn"; // build index 1
inline constexpr const char* kLobby = "Lobby"; // build index 2
} // namespace GameScenes

// Registers the game's scenes with the current engine Driver. The boot scene (index 0)
// carries the loader, which loads index 1 ("LogIn"), and the managers that live for the
// whole run, on an object kept across scene loads; "Lobby" follows the login. `settings` (optional)
// supplies the outside links and the web endpoint hosts; it is copied.
void RegisterGameScenes(const engine::Settings* settings = nullptr);
