#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSource.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// The audio service: clips by name, players, the audio clock and the output. Works without a
// sound card (no output: everything is tracked, nothing is heard); the desktop front end
// installs a mixer output. One per Driver (a Driver service):
//
//   auto player = engine::Audio::Get().CreateSource();
//   player->SetClip(engine::Audio::Get().Clip("BlockPop"));
//   player->SetPitch(1.2f);
//   player->Play();                  // isPlaying(), time() follow the clock
class Audio {
public:
    // The current Driver's service (created on first use); without a Driver a process-wide one.
    static Audio& Get();

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Clips. Clip() answers a registered clip, else asks the clip source (the game's, made
    // once on first use and kept), else null. Without a source only added clips exist.
    void AddClip(AudioClipPtr clip);
    AudioClipPtr Clip(std::string_view name);
    void SetClipSource(std::shared_ptr<const ClipSource> source) { source_ = std::move(source); }
    // What the source can make; empty without one.
    std::vector<std::string> ClipNames() const;
    // Makes the named clips' samples on a worker thread, one after the other, so the first
    // play of each need not wait for them (a play that comes first makes its own clip, or
    // waits for the worker to finish it). For when the sound is audible: a muted or headless
    // run makes nothing until a clip is played. The clips are looked up here, on the main
    // thread; one worker at a time (a later call waits for the earlier one's list).
    void PrepareInBackground(const std::vector<std::string>& names);

    std::unique_ptr<AudioSource> CreateSource() { return std::make_unique<AudioSource>(*this); }

    // The clock in seconds: by default the current Driver's real time since start-up (the
    // frame loop injects it; headless runs step it with the frames), so players run on while
    // the game is paused, as sound does.
    void SetClock(std::function<double()> now) { clock_ = std::move(now); }
    double Now() const;

    // Not owned; null means silent. The front end clears it before the output goes away.
    void SetOutput(AudioOutput* output) { output_ = output; }
    AudioOutput* output() const { return output_; }

    // Voices are handed out once and never reused, so a late Stop cannot hit another player.
    int NewVoice() { return nextVoice_++; }

private:
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    std::shared_ptr<const ClipSource> source_;
    std::function<double()> clock_;
    AudioOutput* output_ = nullptr;
    int nextVoice_ = 0;
    std::atomic<bool> stopPreparing_{false};
    std::thread preparer_;
};

} // namespace engine
