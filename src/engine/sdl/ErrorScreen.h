#pragma once
// The plain screen the front end shows when the game cannot start (its data is broken, its
// folder is in use, its store cannot be opened): a title, the message and how to leave.
#include "engine/Math.h"

#include <string>

namespace engine::sdl {

inline constexpr Color kErrorScreenBackground = Color::FromBytes(0x1E, 0x22, 0x2B);

// Builds the screen's objects in the current Driver's active scene. `message` may hold
// several lines; long lines wrap.
void BuildErrorScreen(const std::string& title, const std::string& message, bool windowed);

} // namespace engine::sdl
