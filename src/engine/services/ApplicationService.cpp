/*
 * Holds the application state shared between the game and its front end. Links, reachability and
 * the clipboard go through optional callbacks, and each has a defined result when none is
 * installed. Pause changes are filtered here so that listeners hear only real transitions.
 */
#include "engine/services/ApplicationService.h"

#include "engine/Debug.h"
#include "engine/services/DataFolders.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {

ApplicationService::ApplicationService()
    : locale_(ParseLocale(ProcessLocaleName())),
      persistentDataPath_(DefaultPersistentDataFolder()) {}

bool ApplicationService::IsOpenableUrl(std::string_view url) {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string head(url.substr(0, 8));
    std::transform(head.begin(), head.end(), head.begin(), lower);
    std::size_t hostAt = head.starts_with("https://") ? 8 : head.starts_with("http://") ? 7 : 0;
    if (hostAt == 0 || url.size() == hostAt) {
        return false;
    }
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void ApplicationService::OpenURL(std::string_view url) {
    // Recorded before the check, so OpenedUrls also lists refused links.
    openedUrls_.emplace_back(url);
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("OpenURL refused a link that is not an http(s) address.");
        return;
    }
    if (urlOpener_) {
        urlOpener_(openedUrls_.back());
    }
}

std::string ApplicationService::Version() {
    return POPTOWER_VERSION;
}

NetworkReachability ApplicationService::InternetReachability() const {
    if (reachabilityProbe_ && !reachabilityProbe_()) {
        return NetworkReachability::NotReachable;
    }
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Clamped to at least 1, so a zero or negative size never reaches code that divides by it.
void ApplicationService::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

std::filesystem::path ApplicationService::PersistentDataPath() const {
    std::error_code ec;
    // Only a newly created folder gets its permissions set; an existing one keeps its own. Errors
    // go to `ec` instead of throwing, and the path is returned either way.
    if (!std::filesystem::exists(persistentDataPath_, ec)) {
        std::filesystem::create_directories(persistentDataPath_, ec);
        std::filesystem::permissions(persistentDataPath_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    return persistentDataPath_;
}

std::string ApplicationService::ClipboardText() const {
    return clipboardRead_ ? clipboardRead_() : clipboard_;
}

void ApplicationService::SetClipboardText(std::string_view text) {
    // The local copy is updated even with a backend, but reads prefer the backend once one is
    // installed.
    clipboard_ = std::string(text);
    if (clipboardWrite_) {
        clipboardWrite_(clipboard_);
    }
}

void ApplicationService::SetClipboardBackend(std::function<std::string()> read,
                                             std::function<void(const std::string&)> write) {
    clipboardRead_ = std::move(read);
    clipboardWrite_ = std::move(write);
}

void ApplicationService::NotifyPause(bool paused) {
    if (paused == paused_) {
        return;
    }
    // Set before firing, so a listener that calls IsPaused sees the new state.
    paused_ = paused;
    pauseChanged_.Fire(paused);
}

} // namespace engine
