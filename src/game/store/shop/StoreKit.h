#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/AssetType.h"
#include "game/core/sound/SoundTypes.h"

// What the store's screens and cards share: the network test, sounds, the pop-up and asset
// notices, the furniture achievements of a purchase and the loading cover of their saves.
namespace store_kit {

// True when online; otherwise the no-internet overlay shows. True without a loading panel.
bool Online();
void Play(SFX sfx);
void OpenPopUp(const std::string& popUpId, const std::any& data = {});
void PostAssetAmount(engine::Object* sender, AssetType type);
// "ButtonNotice" with the translations of `contentKey` and "확인", running `onConfirm`.
void Confirm(const char* contentKey, std::function<void()> onConfirm);

// Stages a furniture purchase's achievements, unsaved: UseCoin + `coinsPaid` (only when
// coins were paid) and CollectFurniture + 1; each posts UPDATE_ACHIEVEMENT_PROCESS with its
// kind once saved.
void StageFurnitureAchievements(int coinsPaid);

// Coin pack `index`: gems - its price staged, then coins + its amount saved with them. False,
// with nothing staged, for an index outside the pack tables or without a player record.
bool StageCoinPack(int index, std::function<void()> onSaved, std::function<void()> onFailed);

// One pair of cover hooks for however many saves of one screen or card are out.
class CoverHooks {
public:
    void Hook() {
        if (out_++ == 0)
            hooks_.Hook();
    }
    void Unhook() {
        if (out_ == 0 || --out_ > 0)
            return;
        hooks_.Unhook();
    }
    int out() const { return out_; }

private:
    int out_ = 0;
    LoadingCoverHooks hooks_;
};

// The loading cover while a refresh video plays: up for at most a set time on the host's
// coroutines, down at the reward, a failure, a close or a reload, whichever comes first.
class VideoCover {
public:
    // Ends any earlier cover, then raises this one for `seconds`.
    void Show(engine::Component& host, float seconds);
    void End(engine::Component& host);
    bool shown() const { return shown_; }

private:
    engine::Routine Wait(float seconds);

    engine::Coroutine cor_;
    bool shown_ = false;
};

} // namespace store_kit
