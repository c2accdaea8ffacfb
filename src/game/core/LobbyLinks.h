#pragma once
#include "engine/Math.h"
#include "game/core/AssetType.h"

// What pop-ups of the layers below the lobby (the start pop-up, the store's pop-ups) ask of
// the lobby's screen. The lobby's parts implement these; the lobby's scene builder links them
// in through SceneLink. In other scenes the links stay empty and the pop-ups do without. The
// way to the store is a callback (goStore) that each scene's builder sets, the one-off game's too.

// The lobby controller.
class ILobbyScreen {
public:
    virtual ~ILobbyScreen() = default;
    // Fades the top asset bar in or out over `duration` seconds.
    virtual void ControlActiveTopAssetImage(bool isActive, float duration) = 0;
};

// The lobby's asset bar.
class IAssetBar {
public:
    virtual ~IAssetBar() = default;
    // Whether its buttons answer (off while a payment is under way).
    virtual void SetIsTouchPossible(bool value) = 0;
    // Settles overdue heart regeneration and restarts the countdown (after the heart cap rose).
    virtual void CheckHeart() = 0;
};

// The lobby's reward burst into the asset bar.
class IAssetGainShow {
public:
    virtual ~IAssetGainShow() = default;
    // `createPos`: the screen position of the element that granted the reward.
    virtual void CreateAssetGainShow(AssetType assetType, engine::Vector3 createPos, int count) = 0;
};
