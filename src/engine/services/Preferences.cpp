/*
 * Looks up the current store through Services on each call, so the static facades hold no
 * reference.
 */
#include "engine/services/Preferences.h"

#include "engine/services/Services.h"

namespace engine::detail {

PreferenceStore& CurrentPlainPreferences() {
    return Services::preferences();
}
PreferenceStore& CurrentProtectedPreferences() {
    return Services::protectedPreferences();
}

} // namespace engine::detail
