#pragma once
#include "engine/Signal.h"
#include "engine/services/SystemLocale.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Values of the screen sleep time-out besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The application's view of its platform. Values the front end acts on (frame rate, sleep,
// links, quit) are recorded here and read back by it; values the platform supplies (screen,
// locale, reachability, clipboard, pause) are set by the front end or by tests.
class ApplicationService {
public:
    ApplicationService();

    // Every call is recorded in order. A URL is handed to the installed opener only when it is
    // an http(s) address without spaces or control characters; anything else is logged and
    // refused, so a stored or received text cannot make the desktop run another handler.
    void OpenURL(std::string_view url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    void SetUrlOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }
    static bool IsOpenableUrl(std::string_view url);

    // Asks the app loop to end after the current frame.
    void Quit() { ++quitCount_; }
    bool IsQuitRequested() const { return quitCount_ > 0; }
    int QuitCount() const { return quitCount_; }

    // The game cannot go on (its data is broken): the app loop stops stepping it, shows
    // `message` on a plain error screen and on stderr, and exits with a failure status.
    // The first report wins.
    void ReportStartFailure(std::string message) {
        if (startFailure_.empty())
            startFailure_ = std::move(message);
    }
    const std::string& StartFailure() const { return startFailure_; }

    // The build's version text, e.g. "1.0.0".
    static std::string Version();

    // Taken from the process locale at construction; SetLocale replaces it (tests, front end).
    void SetLocale(std::string_view localeName) { locale_ = ParseLocale(localeName); }
    SystemLanguage GetSystemLanguage() const { return locale_.language; }
    // The device region as the locale names it ("KR"), empty when it names none.
    const std::string& Region() const { return locale_.region; }

    // Reachable when the probe says the configured backend answers. Without a probe (the
    // embedded server, which always answers) the network counts as reachable. The probe must
    // be cheap: the login asks every frame while it waits.
    NetworkReachability InternetReachability() const;
    void SetReachabilityProbe(std::function<bool()> probe) {
        reachabilityProbe_ = std::move(probe);
    }

    // -1: the front end's own pace.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    // Seconds, or a SleepTimeout value.
    int GetSleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int value) { sleepTimeout_ = value; }

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    ScreenOrientation Orientation() const { return orientation_; }
    void SetOrientation(ScreenOrientation orientation) { orientation_ = orientation; }

    // The writable folder for the player's files; created (mode 0700) on first ask.
    std::filesystem::path PersistentDataPath() const;
    void SetPersistentDataPath(std::filesystem::path folder) {
        persistentDataPath_ = std::move(folder);
    }

    // Kept here unless the front end installs the system clipboard.
    std::string ClipboardText() const;
    void SetClipboardText(std::string_view text);
    void SetClipboardBackend(std::function<std::string()> read,
                             std::function<void(const std::string&)> write);

    // The app went to the background (true) or came back (false). Each change fires
    // pauseChanged once; repeating the current state does nothing. Components hear it through
    // Driver::SetApplicationPaused, which the Application facade calls alongside.
    void NotifyPause(bool paused);
    bool IsPaused() const { return paused_; }
    Signal<bool>& pauseChanged() { return pauseChanged_; }

private:
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
    int quitCount_ = 0;
    std::string startFailure_;
    LocaleInfo locale_;
    std::function<bool()> reachabilityProbe_;
    int targetFrameRate_ = -1;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    std::filesystem::path persistentDataPath_;
    std::string clipboard_;
    std::function<std::string()> clipboardRead_;
    std::function<void(const std::string&)> clipboardWrite_;
    bool paused_ = false;
    Signal<bool> pauseChanged_;
};

} // namespace engine
