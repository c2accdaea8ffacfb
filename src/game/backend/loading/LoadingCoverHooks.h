#pragma once
#include "engine/Engine.h"

// The loading panel hooked onto the save facade's cover events for the saves of one action
// (a payment, a result batch). The hooks must come off when the action is answered: left
// on, every later save of any screen would raise the cover.
class LoadingCoverHooks {
public:
    LoadingCoverHooks() = default;
    LoadingCoverHooks(const LoadingCoverHooks&) = delete;
    LoadingCoverHooks& operator=(const LoadingCoverHooks&) = delete;

    // Adds the pair (S_LoadingPanelController's show and hide); nothing when already hooked.
    void Hook();
    void Unhook();
    bool hooked() const { return on_ != 0 || off_ != 0; }

private:
    engine::SubscriptionId on_ = 0;
    engine::SubscriptionId off_ = 0;
};
