#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"

// The countdown to the end of the server day that the store and the achievement list show.
// Start it on the screen that owns the texts:
//
//   StartCoroutine(DayCountdown::Run({saleRemainText, packageRemainText}));
//
// It waits one frame first unless told not to (the ranking starts at once), takes the end of
// today once (a day change does not move it), writes the
// time left into every text as "hh:mm:ss", then ticks just after each whole second until
// nothing is left; the texts keep their last value.
namespace DayCountdown {

// "hh:mm:ss" of a span in seconds; negative spans read 00:00:00.
std::string Format(double seconds);

engine::Routine Run(std::vector<engine::Ref<engine::Text>> texts, bool waitFirstFrame = true);

} // namespace DayCountdown
