#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Driver.h"
#include "engine/Ref.h"
#include "engine/Signal.h"

namespace ads {

class RewardedVideoPanel;

// How the next load request ends. Unset fields take the service's options.
struct LoadScript {
    enum class Outcome { Loaded, Failed };
    Outcome outcome = Outcome::Loaded;
    std::optional<double> delaySeconds;
    std::string error = "No fill";
    // Seconds a loaded video stays ready before it expires; 0 = never.
    std::optional<double> expireAfterSeconds;
};

// How the next show ends: the video plays (the player watches and closes it), or it fails.
struct ShowScript {
    enum class Outcome { Play, FailToPlay };
    Outcome outcome = Outcome::Play;
    std::string error = "Video failed to play";
    std::optional<double> videoSeconds;
};

struct RewardedVideoOptions {
    double initDelaySeconds = 0.5;
    double loadDelaySeconds = 2.0;
    double videoSeconds = 15.0;
    double expireAfterSeconds = 3600.0; // 0 = a loaded video never expires
    std::string rewardLabel = "Reward";
    float rewardAmount = 1;
};

// The rewarded-video ad service of this machine: no network, no real ads. A "video" is a
// full-screen panel with a countdown and a close button; closing it after the countdown earns
// the reward. Loads take a short delay and succeed unless a script says otherwise.
//
// One instance per engine Driver (`RewardedVideoService::Current()`). Main thread only. Every
// event is delivered from the service's frame hook (after Update), never from inside the call
// that caused it, so handlers may call the service again freely. Timers run on unscaled game
// time, so a paused time scale does not stop a video.
class RewardedVideoService {
public:
    RewardedVideoService();
    ~RewardedVideoService();
    RewardedVideoService(const RewardedVideoService&) = delete;
    RewardedVideoService& operator=(const RewardedVideoService&) = delete;

    // The current Driver's service (created at first use).
    static RewardedVideoService& Current();

    // Starts the service with one ad unit (32 hexadecimal characters); onSdkInitialized follows.
    // A malformed id is refused with an error line and the service stays unstarted.
    void Initialize(const std::string& adUnitId);
    bool IsInitialized() const { return initialized_; }
    // Makes these ad units known besides the one given to Initialize.
    void LoadPlugins(const std::vector<std::string>& adUnitIds);

    // Starts loading a video for the unit. A unit loads one video at a time: a request while
    // one is loading or ready is ignored. An unknown unit, or a service never initialised,
    // answers onRewardedVideoFailed.
    void RequestRewardedVideo(const std::string& adUnitId);
    bool HasRewardedVideo(const std::string& adUnitId) const;
    // Shows the unit's ready video (which it uses up). Nothing ready, or another video on
    // screen, answers onRewardedVideoFailedToPlay.
    void ShowRewardedVideo(const std::string& adUnitId);

    // Events, each with the ad unit id first.
    engine::Signal<const std::string&> onSdkInitialized;
    engine::Signal<const std::string&> onRewardedVideoLoaded;
    engine::Signal<const std::string&, const std::string&> onRewardedVideoFailed; // + error
    engine::Signal<const std::string&> onRewardedVideoShown;
    engine::Signal<const std::string&> onRewardedVideoClosed;
    engine::Signal<const std::string&> onRewardedVideoExpired;
    engine::Signal<const std::string&, const std::string&> onRewardedVideoFailedToPlay; // + error
    // + the reward's label and amount. Delivered just before onRewardedVideoClosed.
    engine::Signal<const std::string&, const std::string&, float> onRewardedVideoReceivedReward;

    // The player's close (the panel's close button): after the countdown it earns the reward,
    // before it the video closes without one.
    void CloseVideo();
    bool IsShowing() const { return showing_.has_value(); }
    // Seconds left on the shown video's countdown; 0 when none is shown or it has run out.
    double RemainingSeconds() const;
    RewardedVideoPanel* panel() const;

    // Stand-in controls (tests, tools).
    void SetOptions(RewardedVideoOptions options) { options_ = std::move(options); }
    const RewardedVideoOptions& options() const { return options_; }
    // Queued scripts, each used by the next load request or show; without one the defaults
    // of the options apply (load succeeds, video plays).
    void ScriptLoad(LoadScript script) { loadScripts_.push_back(std::move(script)); }
    void ScriptShow(ShowScript script) { showScripts_.push_back(std::move(script)); }
    // Makes the unit's ready video expire now (onRewardedVideoExpired follows).
    void ExpireNow(const std::string& adUnitId);
    // Loads started so far (ignored duplicates not counted).
    int loadsStarted() const { return loadsStarted_; }

    static bool IsValidAdUnitId(const std::string& adUnitId);

private:
    enum class LoadState { Idle, Loading, Ready };
    struct Unit {
        LoadState state = LoadState::Idle;
        std::int64_t deadline = 0; // load end (Loading) or expiry (Ready; 0 = never)
        LoadScript script;
    };
    struct Showing {
        std::string adUnitId;
        std::int64_t endsAt = 0;
        std::int64_t totalFlicks = 0;
        bool rewardEarned = false;
    };

    void Tick();
    void Deliver(std::function<void()> event);
    std::int64_t Now() const;
    std::int64_t After(double seconds) const;
    void UpdatePanel();
    void EndShow(bool closedByPlayer);

    engine::Driver* driver_;
    engine::HookId hook_ = 0;
    RewardedVideoOptions options_;
    bool initialized_ = false;
    std::string initUnit_;
    std::optional<std::int64_t> initAt_;
    std::map<std::string, Unit> units_;
    std::optional<Showing> showing_;
    engine::Ref<RewardedVideoPanel> panel_;
    std::deque<LoadScript> loadScripts_;
    std::deque<ShowScript> showScripts_;
    std::vector<std::function<void()>> pending_;
    int loadsStarted_ = 0;
};

} // namespace ads
