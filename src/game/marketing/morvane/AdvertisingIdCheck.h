#pragma once
// One tick of the privacy windows' device check: take the activity, make the handle of the
// SDK's Android class on the first tick, then post a UI-thread task that reads the advertising
// id and the tracking flag into a locked result. The main thread takes the result in a later
// tick and only then stores it for the SDK.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Morvane {

class AdvertisingIdCheck {
public:
    struct Answer {
        std::string id;
        bool trackingEnabled = false;
    };

    AdvertisingIdCheck();
    // Runs one tick. Gives the answer once the UI thread has read it (stored then in
    // UUIDLoader); failures are logged as "error: " and the message.
    std::optional<Answer> tick();
    void reset();

private:
    struct Shared {
        std::mutex mutex;
        std::optional<Answer> answer;
        std::string error;
    };
    std::shared_ptr<Shared> shared_;
    bool hasPluginClass_ = false;
};

} // namespace Morvane
