/*
 * Plays effects on a fixed pool of sources and music on one looping source, with both volumes kept
 * in the preferences. Clips pass from the resource lists into per-type maps, which the play calls
 * read; waking fills the maps and creates the sources. A smooth music change only notes the new
 * clip and the time, and Update then fades the old track and makes the switch.
 */
#include "game/core/sound/M_SoundManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/services/Preferences.h"
#include "game/art/GameArt.h"
#include "game/core/VarList.h"

namespace {

// Clips are compared by name, and a null clip matches nothing, not even another null.
bool SameClip(const engine::AudioClipPtr& a, const engine::AudioClipPtr& b) {
    return a && b && a->name() == b->name();
}

} // namespace

void M_SoundManager::Awake() {
    // A manager that AwakeSingleton turns down creates no sources and fills no maps.
    if (!AwakeSingleton())
        return;
    AddResourcesToMaps();

    engine::Audio& audio = engine::Audio::Get();
    BGMsource = audio.CreateSource();
    BGMsource->SetVolume(StoredBGMVolume());
    BGMsource->SetLoop(true);

    const float sfxVolume = StoredSFXVolume();
    for (int i = 0; i < audioSourceCount; ++i) {
        SFXsource.push_back(audio.CreateSource());
        SFXsource.back()->SetVolume(sfxVolume);
    }
    isSetUp_ = true;
}

// Types already in the maps are left alone, so a second run after more clips were listed only
// fills gaps.
void M_SoundManager::AddResourcesToMaps() {
    // The first resource of a type wins.
    for (const SFXResource& r : sfxResources)
        if (r.audio)
            SFXs.emplace(r.sfxType, r.audio);
    for (const BGMResource& r : bgmResources)
        if (r.audio)
            BGMs.emplace(r.bgmType, r.audio);
}

void M_SoundManager::AddLibraryClips() {
    engine::Audio& audio = engine::Audio::Get();
    audio.SetClipSource(art::GameClips());
    // An entry with a null clip counts as missing. AddResourcesToMaps skips such entries too, so
    // the library clip appended later is the one used.
    auto hasSFX = [this](SFX s) {
        return std::any_of(sfxResources.begin(), sfxResources.end(),
                           [s](const SFXResource& r) { return r.sfxType == s && r.audio; });
    };
    auto hasBGM = [this](BGM b) {
        return std::any_of(bgmResources.begin(), bgmResources.end(),
                           [b](const BGMResource& r) { return r.bgmType == b && r.audio; });
    };
    for (int i = 0; i < kSFXCount; ++i) {
        const SFX s = static_cast<SFX>(i);
        if (hasSFX(s))
            continue;
        // The name is dereferenced unchecked, so each number below kSFXCount needs a name.
        if (auto clip = audio.Clip(*SFXName(s)))
            sfxResources.push_back({s, clip});
        else
            Debug::LogWarning("No sound clip named " + std::string(*SFXName(s)));
    }
    for (int i = 0; i < kBGMCount; ++i) {
        const BGM b = static_cast<BGM>(i);
        if (hasBGM(b))
            continue;
        if (auto clip = audio.Clip(*BGMName(b)))
            bgmResources.push_back({b, clip});
        else
            Debug::LogWarning("No music clip named " + std::string(*BGMName(b)));
    }
    // Before waking, extending the lists is enough, since Awake copies them; afterwards the maps
    // must be filled here.
    if (isSetUp_)
        AddResourcesToMaps();
}

float M_SoundManager::StoredBGMVolume() const {
    return engine::Preferences::GetFloat(kBGMVolumePreference, VarList::bgmVolume);
}

float M_SoundManager::StoredSFXVolume() const {
    return engine::Preferences::GetFloat(kSFXVolumePreference, 1.0f);
}

int M_SoundManager::ChooseSFXSource() const {
    if (SFXsource.empty())
        return -1;
    for (std::size_t i = 0; i < SFXsource.size(); ++i)
        if (!SFXsource[i]->isPlaying())
            return static_cast<int>(i);
    // Everyone is busy: cut off the one-shot that has the least left to play. Loops are
    // spared unless nothing else plays.
    int best = -1;
    float bestProgress = 0.0f;
    for (std::size_t i = 0; i < SFXsource.size(); ++i) {
        const engine::AudioSource& s = *SFXsource[i];
        // Skipping clips of zero length also keeps the division below from dividing by zero.
        if (s.loop() || s.length() <= 0.0f)
            continue;
        // Progress is the share played, not the seconds left: 9 s into a 10 s clip (0.9) is chosen
        // over 0.5 s into a 1 s clip (0.5). On a tie the lower index stays.
        const float progress = s.time() / s.length();
        if (best < 0 || progress > bestProgress) {
            best = static_cast<int>(i);
            bestProgress = progress;
        }
    }
    // With no one-shot to cut off, the first source gives way, even if it is looping.
    return best < 0 ? 0 : best;
}

void M_SoundManager::PlaySFX(SFX audioType, float pitch, bool loop) {
    auto clip = SFXs.find(audioType);
    if (clip == SFXs.end())
        return;
    const int index = ChooseSFXSource();
    if (index < 0)
        return;
    engine::AudioSource& source = *SFXsource[index];
    // The chosen source may still be playing. Pitch and loop are set on each play because the
    // source was possibly used with other values before.
    source.Stop();
    source.SetPitch(pitch);
    source.SetLoop(loop);
    source.SetClip(clip->second);
    source.Play();
}

void M_SoundManager::StopSFX(SFX audioType) {
    auto clip = SFXs.find(audioType);
    if (clip == SFXs.end())
        return;
    // Stops each source holding the clip, so overlapping plays and loops of the effect end
    // together.
    for (auto& source : SFXsource)
        if (SameClip(source->clip(), clip->second))
            source->Stop();
}

bool M_SoundManager::IsPlayingSFX(SFX audioType) const {
    auto clip = SFXs.find(audioType);
    if (clip == SFXs.end())
        return false;
    // Holding the clip is not enough, as nothing here clears it from a source once the sound has
    // ended.
    return std::any_of(SFXsource.begin(), SFXsource.end(), [&](const auto& source) {
        return source->isPlaying() && SameClip(source->clip(), clip->second);
    });
}

void M_SoundManager::ChangeBGM(BGM audioType, bool isSmooth) {
    auto clip = BGMs.find(audioType);
    // A type without a clip leaves the current track and a fade in progress untouched.
    if (clip == BGMs.end() || !BGMsource)
        return;
    changeClip = clip->second;
    // With a speed of zero or less a fade would never reach its end, so the switch is made at
    // once.
    if (!isSmooth || ChangingSpeed <= 0.0f) {
        // A switch at once ends a fade in progress, so the fade cannot restart the new
        // track when it runs out.
        isChanging = false;
        BGMsource->SetVolume(StoredBGMVolume());
        BGMsource->SetClip(changeClip);
        BGMsource->Play();
        return;
    }
    // A smooth change during a fade restarts its clock, and the clip that was waiting is replaced.
    startTime = static_cast<float>(engine::Time::time());
    isChanging = true;
}

void M_SoundManager::Update() {
    if (!isChanging || !BGMsource)
        return;
    // The speed is in fades per second: at 2, t is 0.5 after 0.25 s, which gives half the stored
    // volume, and the switch comes just past 0.5 s.
    const float t = (static_cast<float>(engine::Time::time()) - startTime) * ChangingSpeed;
    // Read on each frame of the fade, so a volume changed meanwhile takes effect.
    const float stored = StoredBGMVolume();
    BGMsource->SetVolume(stored * (1.0f - std::clamp(t, 0.0f, 1.0f)));
    if (t > 1.0f) {
        isChanging = false;
        // The fade has brought the source to silence, so the volume is restored before the new
        // track starts.
        BGMsource->SetVolume(stored);
        BGMsource->SetClip(changeClip);
        BGMsource->Play();
    }
}

void M_SoundManager::StopBGM() {
    if (BGMsource)
        BGMsource->Stop();
}

void M_SoundManager::ChangeBGMVolume(float volume) {
    // Stored even when there is no source yet; Awake then creates it with this volume.
    engine::Preferences::SetFloat(kBGMVolumePreference, volume);
    if (BGMsource)
        BGMsource->SetVolume(volume);
}

void M_SoundManager::ChangeSFXVolume(float volume) {
    engine::Preferences::SetFloat(kSFXVolumePreference, volume);
    for (auto& source : SFXsource)
        source->SetVolume(volume);
}

// No separate switch exists: a stored volume of zero is what counts as off.
bool M_SoundManager::IsOnBGM() const {
    return StoredBGMVolume() > 0.0f;
}

bool M_SoundManager::IsOnSFX() const {
    return StoredSFXVolume() > 0.0f;
}
