#pragma once
// Small steps of a headless walk through the game's screens, shared by the screenshot tool and
// the front-end benchmark.
#include <functional>
#include <string>

namespace testsupport {

bool InScene(const char* name);
// Clicks the named button of an open pop-up as a tap would end up (its click event); false
// when the pop-up is not open or has no such button.
bool PressPopUpButton(const std::string& popUpId, const std::string& button);

// Answers the name entry that the lobby's start brings a player past the tutorial: waits
// through `until` (which steps frames until its condition holds) for "SetName", enters `name`
// and confirms; true once the entry has closed and faded out.
bool AnswerSetName(const std::function<bool(const std::function<bool()>&)>& until,
                   const std::string& name);

} // namespace testsupport
