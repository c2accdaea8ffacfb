/*
 * Finds clips by name, has the clip source make missing ones, and can prepare samples on one
 * worker thread. The clips_ map is used only by the calling thread; the worker touches its own
 * list of clips and the stop flag, which the destructor raises before joining.
 */
#include "engine/audio/Audio.h"

#include "engine/Driver.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

Audio& Audio::Get() {
    if (Driver* driver = Driver::Current()) {
        return driver->service<Audio>();
    }
    static Audio detached;
    return detached;
}

Audio::Audio() : clock_([] { return Time::realtimeSinceStartup(); }) {}

Audio::~Audio() {
    // The clip in the making finishes; the rest are left.
    stopPreparing_ = true;
    if (preparer_.joinable()) {
        // Destroying a std::thread that is still joinable would end the program.
        preparer_.join();
    }
}

void Audio::PrepareInBackground(const std::vector<std::string>& names) {
    std::vector<AudioClipPtr> clips;
    for (const std::string& name : names) {
        if (AudioClipPtr clip = Clip(name); clip && !clip->isMade()) {
            clips.push_back(std::move(clip));
        }
    }
    // Assigning to a joinable thread would end the program, so the earlier list is waited for.
    if (preparer_.joinable()) {
        preparer_.join();
    }
    if (clips.empty()) {
        return;
    }
    // The worker shares ownership of its clips, so replacing one in clips_ cannot free it midway.
    preparer_ = std::thread([this, clips = std::move(clips)] {
        for (const AudioClipPtr& clip : clips) {
            if (stopPreparing_) {
                return;
            }
            clip->Prepare();
        }
    });
}

void Audio::AddClip(AudioClipPtr clip) {
    if (clip) {
        clips_[clip->name()] = std::move(clip);
    }
}

AudioClipPtr Audio::Clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
    }
    if (!source_) {
        return nullptr;
    }
    AudioClipPtr clip = source_->Make(name);
    if (clip) {
        clips_.emplace(std::string(name), clip);
    }
    return clip;
}

std::vector<std::string> Audio::ClipNames() const {
    return source_ ? source_->Names() : std::vector<std::string>{};
}

double Audio::Now() const {
    return clock_ ? clock_() : 0.0;
}

} // namespace engine
