/*
 * Gives callers static access to the application service without passing an object around. Each
 * forwarding call looks the service up again through service(), so this class holds no state and
 * keeps no reference that could go stale. A call therefore needs a current Driver, except for
 * version(). NotifyPause does more than forward, because it also updates the Driver.
 */
#pragma once
// Static view of the current Driver's ApplicationService.
#include "engine/services/ApplicationService.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    static ApplicationService& service();

    static void OpenURL(std::string_view url) { service().OpenURL(url); }
    static void Quit() { service().Quit(); }
    static bool isQuitRequested() { return service().IsQuitRequested(); }
    static void ReportStartFailure(std::string message) {
        service().ReportStartFailure(std::move(message));
    }
    // Goes to a static function, so it works before a Driver exists.
    static std::string version() { return ApplicationService::Version(); }
    static SystemLanguage systemLanguage() { return service().GetSystemLanguage(); }
    // Returns a copy, so the text stays valid if the service later changes its locale.
    static std::string region() { return service().Region(); }
    static NetworkReachability internetReachability() { return service().InternetReachability(); }
    static int targetFrameRate() { return service().TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { service().SetTargetFrameRate(fps); }
    static int sleepTimeout() { return service().GetSleepTimeout(); }
    static void SetSleepTimeout(int value) { service().SetSleepTimeout(value); }
    static int screenWidth() { return service().ScreenWidth(); }
    static int screenHeight() { return service().ScreenHeight(); }
    static ScreenOrientation orientation() { return service().Orientation(); }
    // Not a plain getter: asking creates the folder when it does not exist yet.
    static std::filesystem::path persistentDataPath() { return service().PersistentDataPath(); }
    static std::string clipboardText() { return service().ClipboardText(); }
    static void SetClipboardText(std::string_view text) { service().SetClipboardText(text); }
    static bool isPaused() { return service().IsPaused(); }
    // The front end's report of going to the background and back: fires the service's
    // pauseChanged and every component's OnApplicationPause.
    static void NotifyPause(bool paused);
};

} // namespace engine
