/*
 * Ties the loading panel to the save facade's two cover events and unties it again, with the
 * subscription ids as the record of being hooked.
 */
#include "game/backend/loading/LoadingCoverHooks.h"

#include "game/backend/M_FirebaseManager.h"
#include "game/backend/loading/S_LoadingPanelController.h"

void LoadingCoverHooks::Hook() {
    if (hooked())
        return;
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    if (!facade)
        return;
    on_ = facade->loadingCoverOn.Subscribe([] {
        // The panel is looked up at each event, so it need not exist yet when hooking.
        if (auto* loading = S_LoadingPanelController::Instance())
            loading->ActiveLoadingPanel();
    });
    off_ = facade->loadingCoverOff.Subscribe([] {
        if (auto* loading = S_LoadingPanelController::Instance())
            loading->InactiveLoadingPanel();
    });
}

void LoadingCoverHooks::Unhook() {
    if (M_FirebaseManager* facade = M_FirebaseManager::Instance()) {
        if (on_)
            facade->loadingCoverOn.Unsubscribe(on_);
        if (off_)
            facade->loadingCoverOff.Unsubscribe(off_);
    }
    // Cleared even when the facade is gone, so a later Hook can subscribe again.
    on_ = off_ = 0;
}
