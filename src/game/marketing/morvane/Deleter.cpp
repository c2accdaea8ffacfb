/*
 * Does its wiping in Awake, with a separate flag for each of the two stores; with both off it does
 * nothing.
 */
#include "game/marketing/morvane/Deleter.h"

#include "engine/services/Preferences.h"
#include "game/marketing/morvane/ImageTool.h"

namespace Morvane {

void Deleter::Awake() {
    if (playerPref)
        engine::Preferences::DeleteAll();
    if (imageCache)
        ImageTool().deleteAllCache();
}

} // namespace Morvane
