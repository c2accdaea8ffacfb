/*
 * Acts out a rewarded-video provider on timers; no ad is fetched here. Tick runs in each frame's
 * PostUpdate phase and takes every ad unit from Loading to Ready or back to Idle, expires ready
 * videos and follows the one that is showing. Events are not fired by the call that causes them:
 * they queue in pending_, and the end of Tick fires them in order. A unit must be registered
 * through Initialize or LoadPlugins, then requested and loaded, before it can be shown. Queued
 * scripts override the default outcome and timing of single loads and shows.
 */
#include "services/ads/RewardedVideoService.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "services/ads/RewardedVideoPanel.h"

namespace ads {

RewardedVideoService::RewardedVideoService() : driver_(engine::Driver::Current()) {
    if (!driver_)
        throw std::logic_error("RewardedVideoService needs a current engine Driver");
    hook_ = driver_->AddHook(engine::FramePhase::PostUpdate, [this] { Tick(); });
}

RewardedVideoService::~RewardedVideoService() {
    // The hook captures `this`, so it must be gone before the object is.
    driver_->RemoveHook(hook_);
}

RewardedVideoService& RewardedVideoService::Current() {
    engine::Driver* driver = engine::Driver::Current();
    if (!driver)
        throw std::logic_error("RewardedVideoService needs a current engine Driver");
    return driver->service<RewardedVideoService>();
}

bool RewardedVideoService::IsValidAdUnitId(const std::string& adUnitId) {
    // The cast to unsigned char is required: isxdigit is undefined for negative values, which a
    // plain char can hold.
    return adUnitId.size() == 32 && std::all_of(adUnitId.begin(), adUnitId.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::int64_t RewardedVideoService::Now() const {
    // Unscaled time, so slowing or pausing the game's time scale does not hold up loads, expiry or
    // the video.
    return driver_->clock().unscaledTimeFlicks();
}

std::int64_t RewardedVideoService::After(double seconds) const {
    // Negative delays count as zero, so a deadline never lies in the past when it is set.
    return Now() + engine::SecondsToFlicks(std::max(0.0, seconds));
}

void RewardedVideoService::Deliver(std::function<void()> event) {
    pending_.push_back(std::move(event));
}

void RewardedVideoService::Initialize(const std::string& adUnitId) {
    if (!IsValidAdUnitId(adUnitId)) {
        Debug::LogError("RewardedVideoService: the ad unit id must be 32 hexadecimal characters");
        return;
    }
    if (initialized_ || initAt_)
        return; // started once per run
    initUnit_ = adUnitId;
    // Leaves the unit as it is if LoadPlugins has registered it already.
    units_.try_emplace(adUnitId);
    initAt_ = After(options_.initDelaySeconds);
}

void RewardedVideoService::LoadPlugins(const std::vector<std::string>& adUnitIds) {
    for (const std::string& id : adUnitIds) {
        if (IsValidAdUnitId(id))
            units_.try_emplace(id);
        else
            Debug::LogError("RewardedVideoService: ignored a malformed ad unit id");
    }
}

void RewardedVideoService::RequestRewardedVideo(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    // Requests are accepted as soon as Initialize has set its timer; they need not wait for the
    // initialised event.
    if (!initAt_ && !initialized_) {
        Deliver([this, adUnitId] { onRewardedVideoFailed.Fire(adUnitId, "SDK not initialized"); });
        return;
    }
    if (it == units_.end()) {
        Deliver([this, adUnitId] { onRewardedVideoFailed.Fire(adUnitId, "Unknown ad unit"); });
        return;
    }
    Unit& unit = it->second;
    // A unit that is loading or ready ignores the request without an event. The check comes before
    // a script is taken, so an ignored request does not use one up.
    if (unit.state != LoadState::Idle)
        return;
    if (!loadScripts_.empty()) {
        unit.script = std::move(loadScripts_.front());
        loadScripts_.pop_front();
    } else {
        unit.script = LoadScript{};
    }
    unit.state = LoadState::Loading;
    // The script's own delay wins; without one, the delay from the options applies.
    unit.deadline = After(unit.script.delaySeconds.value_or(options_.loadDelaySeconds));
    ++loadsStarted_;
}

bool RewardedVideoService::HasRewardedVideo(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.state == LoadState::Ready;
}

// Success or failure is reported through events. The order of checks matters: a refusal because
// another video is showing leaves this unit's video ready, while a scripted failure to play comes
// after the video was used up.
void RewardedVideoService::ShowRewardedVideo(const std::string& adUnitId) {
    auto fail = [this, &adUnitId](std::string error) {
        // Copies the id and the error, since the event runs after this call has returned and the
        // caller's string may be gone.
        Deliver([this, adUnitId, error] { onRewardedVideoFailedToPlay.Fire(adUnitId, error); });
    };
    if (showing_)
        return fail("Another video is showing");
    if (!HasRewardedVideo(adUnitId))
        return fail("No video ready");

    Unit& unit = units_[adUnitId];
    unit.state = LoadState::Idle; // a shown video is used up, whatever happens next
    ShowScript script;
    if (!showScripts_.empty()) {
        script = std::move(showScripts_.front());
        showScripts_.pop_front();
    }
    if (script.outcome == ShowScript::Outcome::FailToPlay)
        return fail(script.error);

    double seconds = std::max(0.0, script.videoSeconds.value_or(options_.videoSeconds));
    showing_ = Showing{adUnitId, After(seconds), engine::SecondsToFlicks(seconds), false};
    panel_ = RewardedVideoPanel::Create([this] { CloseVideo(); });
    // Fills in the countdown at once instead of leaving it blank until the next Tick.
    UpdatePanel();
    Deliver([this, adUnitId] { onRewardedVideoShown.Fire(adUnitId); });
}

void RewardedVideoService::ExpireNow(const std::string& adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.state != LoadState::Ready)
        return;
    it->second.state = LoadState::Idle;
    Deliver([this, adUnitId] { onRewardedVideoExpired.Fire(adUnitId); });
}

double RewardedVideoService::RemainingSeconds() const {
    if (!showing_)
        return 0;
    // Stays at 0 after the end, because the video remains on screen until it is closed.
    return std::max<std::int64_t>(0, showing_->endsAt - Now()) /
           static_cast<double>(engine::kFlicksPerSecond);
}

RewardedVideoPanel* RewardedVideoService::panel() const {
    return panel_.get();
}

void RewardedVideoService::UpdatePanel() {
    if (!showing_)
        return;
    if (RewardedVideoPanel* p = panel_.get())
        p->ShowProgress(RemainingSeconds(),
                        static_cast<double>(showing_->totalFlicks) / engine::kFlicksPerSecond);
}

void RewardedVideoService::CloseVideo() {
    if (showing_)
        EndShow(true);
}

// Needs a show in progress, which both callers check first. The state is moved out and cleared
// before the panel is taken down, so the service no longer counts as showing from then on.
void RewardedVideoService::EndShow(bool closedByPlayer) {
    Showing shown = std::move(*showing_);
    showing_.reset();
    // The end time can pass between two Ticks; comparing the clock again still grants the reward
    // to a close that comes before Tick has set the flag.
    const bool earned = shown.rewardEarned || Now() >= shown.endsAt;
    if (RewardedVideoPanel* p = panel_.get()) {
        p->gameObject()->SetActive(false); // off the screen and out of the hit test now
        engine::Destroy(p->gameObject());
    }
    panel_.reset();
    const std::string id = shown.adUnitId;
    if (closedByPlayer && earned) {
        // Label and amount are copied now, so a later change of the options does not alter a
        // reward already earned.
        std::string label = options_.rewardLabel;
        float amount = options_.rewardAmount;
        Deliver(
            [this, id, label, amount] { onRewardedVideoReceivedReward.Fire(id, label, amount); });
    }
    // Queued after the reward, so listeners hear of the reward before the close.
    Deliver([this, id] { onRewardedVideoClosed.Fire(id); });
}

void RewardedVideoService::Tick() {
    const std::int64_t now = Now();
    if (initAt_ && now >= *initAt_) {
        initAt_.reset();
        initialized_ = true;
        Deliver([this, id = initUnit_] { onSdkInitialized.Fire(id); });
    }
    for (auto& [id, unit] : units_) {
        // One step per frame for each unit: a video that becomes ready here is tested for expiry
        // in the next Tick at the earliest.
        if (unit.state == LoadState::Loading && now >= unit.deadline) {
            if (unit.script.outcome == LoadScript::Outcome::Failed) {
                unit.state = LoadState::Idle;
                Deliver([this, id = id, error = unit.script.error] {
                    onRewardedVideoFailed.Fire(id, error);
                });
            } else {
                unit.state = LoadState::Ready;
                double expiry =
                    unit.script.expireAfterSeconds.value_or(options_.expireAfterSeconds);
                // The deadline field is reused for expiry, and 0 means the video never expires.
                // With an expiry of 60 seconds, a video ready at second 10 lapses at second 70.
                unit.deadline = expiry > 0 ? After(expiry) : 0;
                Deliver([this, id = id] { onRewardedVideoLoaded.Fire(id); });
            }
        } else if (unit.state == LoadState::Ready && unit.deadline != 0 && now >= unit.deadline) {
            unit.state = LoadState::Idle;
            Deliver([this, id = id] { onRewardedVideoExpired.Fire(id); });
        }
    }
    if (showing_) {
        if (!panel_) {
            // The panel went with something else (a shutdown): the player never finished it.
            EndShow(false);
        } else {
            // Reaching the end only marks the reward as earned; the reward event itself waits for
            // the player to close the panel.
            if (now >= showing_->endsAt)
                showing_->rewardEarned = true;
            UpdatePanel();
        }
    }

    // Only what was pending when this frame's delivery began; anything a handler causes
    // waits for the next frame.
    std::vector<std::function<void()>> due;
    // The swap also keeps the loop valid: a handler that requests or shows a video adds to
    // pending_, not to the list being walked.
    due.swap(pending_);
    for (auto& event : due)
        event();
}

} // namespace ads
