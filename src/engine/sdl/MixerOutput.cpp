/*
 * Gives each voice its own mixer channel and plays clips there after converting them to the
 * device's rate and format. Start finds the voice's channel, gets the chunk for the clip and
 * pitch, and plays it; the voice keeps that channel through Stop until Release. playing_ records
 * which chunk a channel was last given, and the cache code consults it before freeing one, because
 * the mixer reads a chunk's bytes while it sounds.
 */
#include "engine/sdl/MixerOutput.h"

#include "engine/Debug.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {
namespace {
// A soft limit: chunks that are still playing stay even when the cache is over it.
constexpr std::size_t kMaxCachedChunks = 160;
constexpr int kPitchSteps = 100;
} // namespace

MixerOutput::MixerOutput() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error_ = std::string("no audio device: ") + Mix_GetError();
        return;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate, format or channel count than the one asked for, so
    // clips are converted to what it reports.
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) {
        error_ = std::string("audio device gave no format: ") + Mix_GetError();
        Mix_CloseAudio();
        return;
    }
    rate_ = freq;
    format_ = format;
    channels_ = channels;
    channelCount_ = Mix_AllocateChannels(16);
    // Pushed from high to low because ChannelFor takes from the back, which hands out channel 0
    // first.
    for (int c = channelCount_ - 1; c >= 0; --c) {
        freeChannels_.push_back(c);
    }
    open_ = true;
}

MixerOutput::~MixerOutput() {
    if (!open_) {
        return;
    }
    // Playback stops first, then the chunks go, and last the byte buffers they point into.
    Mix_HaltChannel(-1);
    for (auto& [key, conv] : cache_) {
        Mix_FreeChunk(conv->chunk);
    }
    cache_.clear();
    Mix_CloseAudio();
}

// Pitches 1.0 and 1.004 both give 100 and share a conversion. The floor of 1 keeps the resampling
// step positive for a zero or negative pitch.
int MixerOutput::PitchKey(float pitch) {
    return std::max(1, static_cast<int>(std::lround(pitch * kPitchSteps)));
}

// Samples {0, 1} with step 0.5 give floor(1 / 0.5) + 1 = 3 frames at positions 0, 0.5 and 1, so 0,
// 16384 and 32767, each written twice for left and right. No samples, or a step that is zero,
// negative or NaN, give an empty result.
std::vector<int16_t> MixerOutput::Resample(const std::vector<float>& mono, double step) {
    std::vector<int16_t> out;
    if (mono.empty() || !(step > 0)) {
        return out;
    }
    const auto frames = static_cast<std::size_t>(std::floor((mono.size() - 1) / step)) + 1;
    out.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double pos = i * step;
        const auto i0 = static_cast<std::size_t>(pos);
        // On the last sample there is no right neighbour, so it is blended with itself.
        const std::size_t i1 = std::min(i0 + 1, mono.size() - 1);
        const double t = pos - static_cast<double>(i0);
        const double v = mono[i0] * (1.0 - t) + mono[i1] * t;
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        out[i * 2] = s;
        out[i * 2 + 1] = s;
    }
    return out;
}

// Entries are keyed by clip name and pitch step. The clip's address is compared as well, because a
// name alone does not prove that the samples are the same. Returns null when there is nothing to
// play or the conversion fails.
MixerOutput::Converted* MixerOutput::ChunkFor(const AudioClipPtr& clip, float pitch) {
    const int key = PitchKey(pitch);
    auto cacheKey = std::make_pair(clip->name(), key);
    if (auto it = cache_.find(cacheKey); it != cache_.end()) {
        if (it->second->clipIdentity == clip.get()) {
            return it->second.get();
        }
        // Another clip took this name: drop the stale conversion unless it still plays.
        Converted* stale = it->second.get();
        // Channels that were given the stale chunk are halted and forget it before it is freed;
        // otherwise the mixer would read released memory.
        for (auto& [ch, conv] : playing_) {
            if (conv == stale) {
                Mix_HaltChannel(ch);
                conv = nullptr;
            }
        }
        Mix_FreeChunk(stale->chunk);
        cache_.erase(it);
    }
    // Uses the rounded key, not the raw pitch, so the result fits all pitches that share the
    // entry. Pitch 1.5 of a 22050 Hz clip on a 44100 Hz device steps 0.75 source frames per output
    // frame.
    const double step = (static_cast<double>(key) / kPitchSteps) * clip->sampleRate() / rate_;
    std::vector<int16_t> pcm = Resample(clip->samples(), step);
    auto conv = std::make_unique<Converted>();
    conv->clipIdentity = clip.get();
    const std::size_t rawBytes = pcm.size() * sizeof(int16_t);
    if (format_ == AUDIO_S16SYS && channels_ == 2) {
        conv->bytes.resize(rawBytes);
        std::memcpy(conv->bytes.data(), pcm.data(), rawBytes);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, rate_, format_, channels_, rate_) < 0) {
            Debug::LogWarning(std::string("audio: cannot convert clips: ") + SDL_GetError());
            return nullptr;
        }
        // SDL converts in place and may need len_mult times the input size on the way, so the
        // buffer is grown first and cut to the real length afterwards.
        conv->bytes.resize(rawBytes * std::max(1, cvt.len_mult));
        std::memcpy(conv->bytes.data(), pcm.data(), rawBytes);
        cvt.buf = conv->bytes.data();
        cvt.len = static_cast<int>(rawBytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogWarning(std::string("audio: cannot convert clips: ") + SDL_GetError());
            return nullptr;
        }
        conv->bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    }
    if (conv->bytes.empty()) {
        return nullptr;
    }
    // The chunk points into conv->bytes without copying, so the vector must not be resized from
    // here on and has to outlive the chunk.
    conv->chunk = Mix_QuickLoad_RAW(conv->bytes.data(), static_cast<Uint32>(conv->bytes.size()));
    if (!conv->chunk) {
        return nullptr;
    }
    Converted* raw = conv.get();
    cache_.emplace(std::move(cacheKey), std::move(conv));
    Trim();
    return raw;
}

void MixerOutput::Trim() {
    if (cache_.size() <= kMaxCachedChunks) {
        return;
    }
    for (auto it = cache_.begin(); it != cache_.end() && cache_.size() > kMaxCachedChunks;) {
        Converted* conv = it->second.get();
        bool busy = false;
        // A playing_ entry stays after its sound has ended, so the mixer is asked whether the
        // channel is really active.
        for (auto& [ch, c] : playing_) {
            if (c == conv && Mix_Playing(ch)) {
                busy = true;
            }
        }
        if (busy) {
            ++it;
            continue;
        }
        // Finished channels may still name this chunk; clearing them leaves no dangling pointer.
        for (auto& [ch, c] : playing_) {
            if (c == conv) {
                c = nullptr;
            }
        }
        Mix_FreeChunk(conv->chunk);
        it = cache_.erase(it);
    }
}

// Returns the voice's channel, or assigns a free one. When none is left the pool doubles, for
// example from 16 to 32, adding channels 16 to 31. Gives -1 if the mixer grants no more.
int MixerOutput::ChannelFor(int voice) {
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) {
        return it->second;
    }
    if (freeChannels_.empty()) {
        const int grown = Mix_AllocateChannels(channelCount_ * 2);
        for (int c = grown - 1; c >= channelCount_; --c) {
            freeChannels_.push_back(c);
        }
        channelCount_ = grown;
    }
    if (freeChannels_.empty()) {
        return -1;
    }
    const int ch = freeChannels_.back();
    freeChannels_.pop_back();
    channelOfVoice_[voice] = ch;
    return ch;
}

void MixerOutput::Start(int voice, const AudioClipPtr& clip, float pitch, bool loop, float volume) {
    if (!open_ || !clip || clip->frames() == 0) {
        return;
    }
    const int ch = ChannelFor(voice);
    if (ch < 0) {
        return;
    }
    // The voice's previous sound ends first, so a start that gets no chunk leaves silence instead
    // of the old sound.
    Mix_HaltChannel(ch);
    playing_[ch] = nullptr;
    Converted* conv = ChunkFor(clip, pitch);
    if (!conv) {
        return;
    }
    // Set before playing so that the sound begins at its own volume; 0.5 becomes 64 of 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, conv->chunk, loop ? -1 : 0) >= 0) {
        playing_[ch] = conv;
    }
}

// The voice keeps its channel, so a later Start uses the same one; Release is what gives it back.
void MixerOutput::Stop(int voice) {
    if (!open_) {
        return;
    }
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) {
        Mix_HaltChannel(it->second);
        playing_[it->second] = nullptr;
    }
}

void MixerOutput::SetVolume(int voice, float volume) {
    if (!open_) {
        return;
    }
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) {
        Mix_Volume(it->second,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

void MixerOutput::Release(int voice) {
    if (!open_) {
        return;
    }
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) {
        Mix_HaltChannel(it->second);
        playing_[it->second] = nullptr;
        freeChannels_.push_back(it->second);
        channelOfVoice_.erase(it);
    }
}

} // namespace engine::sdl
