#pragma once
// The platform services of the current Driver, one instance each, created at first use:
// application, preferences, resources and settings. Without a current Driver every accessor
// throws std::logic_error, as creating objects does.
#include "engine/services/ApplicationService.h"
#include "engine/services/PreferenceService.h"
#include "engine/services/ResourceRegistry.h"
#include "engine/services/Settings.h"

#include <filesystem>

namespace engine {

class Services {
public:
    static ApplicationService& application();
    static PreferenceService& preferenceService();
    static PreferenceStore& preferences() { return preferenceService().plain(); }
    static PreferenceStore& protectedPreferences() { return preferenceService().protectedStore(); }
    static ResourceRegistry& resources();
    // The installed settings, else the defaults file of the resource folder alone (an
    // unreadable defaults file is logged and leaves every setting at its getter's default).
    static const Settings& settings();

    // The composition root's set-up. Installs the settings and points the persistent data
    // folder (and the preference stores) at their setting, or the platform's default folder.
    static void Configure(Settings settings);
    // Points the application's persistent data folder and both preference stores at `folder`
    // (tests pass their temporary folder).
    static void UsePersistentDataFolder(const std::filesystem::path& folder);
};

} // namespace engine
