/*
 * Looks up the current Driver on each call and returns the service it holds, so the results follow
 * a change of Driver. Settings are the exception in how they arise: they are installed by
 * Configure, or loaded from the defaults file when first asked for.
 */
#include "engine/services/Services.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/services/DataFolders.h"

#include <stdexcept>

namespace engine {

namespace {

Driver& CurrentDriver() {
    Driver* driver = Driver::Current();
    if (driver == nullptr) {
        throw std::logic_error("engine services need a current Driver");
    }
    return *driver;
}

} // namespace

ApplicationService& Services::application() {
    return CurrentDriver().service<ApplicationService>();
}

PreferenceService& Services::preferenceService() {
    return CurrentDriver().service<PreferenceService>();
}

ResourceRegistry& Services::resources() {
    return CurrentDriver().service<ResourceRegistry>();
}

const Settings& Services::settings() {
    Driver& driver = CurrentDriver();
    if (const Settings* installed = driver.FindService<Settings>()) {
        return *installed;
    }
    SettingsSources sources;
    sources.defaultsFile = FindResourceFolder() / "settings.json";
    std::string error;
    auto loaded = Settings::Load(sources, &error);
    if (!loaded) {
        Debug::LogError(error);
        loaded = Settings();
    }
    // Installed even after a failed load, so later calls find these settings instead of reading
    // the file again.
    return driver.SetService(std::make_unique<Settings>(std::move(*loaded)));
}

void Services::Configure(Settings settings) {
    Driver& driver = CurrentDriver();
    // Taken before `settings` is moved from on the next line.
    std::filesystem::path folder = settings.DataFolder();
    driver.SetService(std::make_unique<Settings>(std::move(settings)));
    UsePersistentDataFolder(folder.empty() ? DefaultPersistentDataFolder() : folder);
}

void Services::UsePersistentDataFolder(const std::filesystem::path& folder) {
    application().SetPersistentDataPath(folder);
    preferenceService().Reopen(folder);
}

} // namespace engine
