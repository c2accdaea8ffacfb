#pragma once

namespace engine {
class Settings;
}

// Scene names of the game, with their build indexes in the order registered below.
namespace GameScenes {
inline constexpr const char* kBoot = "Boot";   // build index 0
inline constexpr const char* kLogIn = "LogIn"; // build index 1
} // namespace GameScenes

// Registers the game's scenes with the current engine Driver. The boot scene (index 0)
// carries the loader, which loads index 1, and the managers that live for the whole run,
// on an object kept across scene loads. `settings` (optional) supplies the outside links
// and the web endpoint hosts; it is copied.
void RegisterGameScenes(const engine::Settings* settings = nullptr);

// Stand-in for the login scene until the login flow registers the real "LogIn" (a later
// registration under the same name replaces this one): an empty scene that says so.
void RegisterLogInPlaceholder();
