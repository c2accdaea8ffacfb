/*
 * Polls for the device's advertising id across two threads. Calls to tick() post reads to the UI
 * thread, and a later tick() takes the result on the caller's side and stores it. Both sides meet
 * only in the Shared block, whose mutex guards the answer and the error.
 */
#include "game/marketing/morvane/AdvertisingIdCheck.h"

#include "engine/Debug.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "services/device/AndroidBridge.h"

namespace Morvane {

AdvertisingIdCheck::AdvertisingIdCheck() : shared_(std::make_shared<Shared>()) {}

void AdvertisingIdCheck::reset() {
    // A fresh block instead of clearing the old one: a task already posted still holds the old
    // block, so its late result cannot reach the next round.
    shared_ = std::make_shared<Shared>();
    hasPluginClass_ = false;
}

std::optional<AdvertisingIdCheck::Answer> AdvertisingIdCheck::tick() {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->error.empty()) {
            Debug::Log("error: " + shared_->error);
            // The tick goes on after logging, so a failed initialize is tried again.
            shared_->error.clear();
        }
        if (shared_->answer) {
            Answer answer = *shared_->answer;
            // Taken once; a further tick starts a new read.
            shared_->answer.reset();
            UUIDLoader::SetAdvertisingResult(answer.id, answer.trackingEnabled);
            return answer;
        }
    }
    auto& bridge = device::AndroidBridge::Current();
    device::Activity activity = bridge.CurrentActivity();
    if (!hasPluginClass_) {
        hasPluginClass_ = true; // the class handle is made; the instance is asked next tick
        return std::nullopt;
    }
    device::GetAdvertisingId* instance = device::GetAdvertisingId::getInstance();
    // Captures the shared block, not this, so the task may outlive the object.
    bridge.RunOnUiThread([shared = shared_, instance, activity] {
        std::string error;
        if (!instance->initialize(activity, &error)) {
            std::lock_guard lock(shared->mutex);
            shared->error = error;
            return;
        }
        if (device::GetAdvertisingId::hasFinished()) {
            std::lock_guard lock(shared->mutex);
            shared->answer = Answer{device::GetAdvertisingId::strAdid(),
                                    device::GetAdvertisingId::isTrackingEnabled()};
        }
    });
    return std::nullopt;
}

} // namespace Morvane
