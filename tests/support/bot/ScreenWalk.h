#pragma once
// Small steps of a headless walk through the game's screens, shared by the screenshot tool and
// the front-end benchmark.
#include <string>

namespace testsupport {

bool InScene(const char* name);
// Clicks the named button of an open pop-up as a tap would end up (its click event); false
// when the pop-up is not open or has no such button.
bool PressPopUpButton(const std::string& popUpId, const std::string& button);

} // namespace testsupport
