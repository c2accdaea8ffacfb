#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/core/L_Singletone.h"
#include "game/core/sound/SoundTypes.h"

// Plays the game's effects on a small fixed pool of players and its music on one looping
// player, with the volumes the player chose (plain preferences "volumeBGM", "volumeSFX").
// The pool is built when the manager wakes; an effect or track without a clip is ignored
// by every operation.
class M_SoundManager : public L_Singletone<M_SoundManager> {
public:
    static constexpr const char* kBGMVolumePreference = "volumeBGM";
    static constexpr const char* kSFXVolumePreference = "volumeSFX";

    // Scene settings (read when the manager wakes).
    int audioSourceCount = 3;
    std::vector<SFXResource> sfxResources;
    std::vector<BGMResource> bgmResources;
    // Fade-out progress per second of game time: a smooth change takes 1 / ChangingSpeed s.
    float ChangingSpeed = 1.0f;

    // Adds the audio library's clip, by its name, for every effect and track that has no
    // resource yet (the game's own sounds). Works before and after the manager wakes.
    void AddLibraryClips();

    void PlaySFX(SFX audioType, float pitch = 1.0f, bool loop = false);
    void StopSFX(SFX audioType);
    bool IsPlayingSFX(SFX audioType) const;

    void ChangeBGM(BGM audioType, bool isSmooth);
    void StopBGM();

    void ChangeBGMVolume(float volume);
    void ChangeSFXVolume(float volume);
    bool IsOnBGM() const;
    bool IsOnSFX() const;

    // The players, for the settings screens and tests.
    const engine::AudioSource* bgmSource() const { return BGMsource.get(); }
    const std::vector<std::unique_ptr<engine::AudioSource>>& sfxSources() const {
        return SFXsource;
    }
    bool isChangingBGM() const { return isChanging; }

    // The player PlaySFX would use now: the first idle one, else the non-looping one
    // furthest through its clip (the earlier on a tie), else the first. -1 without players.
    int ChooseSFXSource() const;

protected:
    void Awake() override;
    void Update() override;

private:
    float StoredBGMVolume() const;
    float StoredSFXVolume() const;
    void AddResourcesToMaps();

    std::unordered_map<SFX, engine::AudioClipPtr, SFXComparer, SFXComparer> SFXs;
    std::unordered_map<BGM, engine::AudioClipPtr, BGMComparer, BGMComparer> BGMs;
    std::unique_ptr<engine::AudioSource> BGMsource;
    std::vector<std::unique_ptr<engine::AudioSource>> SFXsource;
    engine::AudioClipPtr changeClip;
    bool isChanging = false;
    float startTime = 0.0f;
    bool isSetUp_ = false;
};
