/*
 * Reads and flips the three settings, through the live manager when there is one and directly in
 * the preferences otherwise. Each flip asks the matching IsOn function, writes the opposite by the
 * same route and returns it, ready to be passed to ShowMarks.
 */
#include "game/lobby/popups/SettingStore.h"

#include "engine/services/Preferences.h"
#include "game/core/VarList.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/M_DataManager.h"

namespace setting_store {

bool IsOnSFX() {
    if (auto* sound = M_SoundManager::Instance())
        return sound->IsOnSFX();
    // Any volume above 0 counts as on, so a stored 0.4 reads as on and the next flip writes 0.
    return engine::Preferences::GetFloat(M_SoundManager::kSFXVolumePreference, 1.0f) > 0.0f;
}

bool IsOnBGM() {
    if (auto* sound = M_SoundManager::Instance())
        return sound->IsOnBGM();
    return engine::Preferences::GetFloat(M_SoundManager::kBGMVolumePreference, VarList::bgmVolume) >
           0.0f;
}

bool IsOnColorBlindMode() {
    if (auto* data = M_DataManager::Instance())
        return data->IsOnColorBlindMode();
    return engine::ProtectedPreferences::GetBool(M_DataManager::colorBlindModeKey, false);
}

bool FlipSFX() {
    const bool isOn = !IsOnSFX();
    const float volume = isOn ? 1.0f : 0.0f;
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeSFXVolume(volume);
    else
        engine::Preferences::SetFloat(M_SoundManager::kSFXVolumePreference, volume);
    return isOn;
}

bool FlipBGM() {
    const bool isOn = !IsOnBGM();
    // Switching on restores the fixed VarList::bgmVolume, not the level that was stored before
    // switching off.
    const float volume = isOn ? VarList::bgmVolume : 0.0f;
    if (auto* sound = M_SoundManager::Instance())
        sound->ChangeBGMVolume(volume);
    else
        engine::Preferences::SetFloat(M_SoundManager::kBGMVolumePreference, volume);
    return isOn;
}

bool FlipColorBlindMode() {
    const bool isOn = !IsOnColorBlindMode();
    if (auto* data = M_DataManager::Instance())
        data->SetIsOnColorBlindMode(isOn);
    else
        engine::ProtectedPreferences::SetBool(M_DataManager::colorBlindModeKey, isOn);
    return isOn;
}

void ShowMarks(const engine::Ref<engine::GameObject>& on,
               const engine::Ref<engine::GameObject>& off, bool isOn) {
    // Each mark is resolved separately, so a missing one does not keep the other from being
    // updated.
    if (auto* go = on.get())
        go->SetActive(isOn);
    if (auto* go = off.get())
        go->SetActive(!isOn);
}

} // namespace setting_store
