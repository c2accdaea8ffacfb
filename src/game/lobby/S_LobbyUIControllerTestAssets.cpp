/*
 * Adds one heart or one key to the current user's assets and, from the write's callback, posts the
 * new amount through the lobby controller. With no data manager, user or asset record the calls do
 * nothing.
 */
#include "game/core/VarList.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/store/shop/StoreKit.h"

namespace {

C_AssetData* Assets() {
    auto* data = M_DataManager::Instance();
    C_DBUser* user = data ? data->DBUser() : nullptr;
    return user ? user->assetData.get() : nullptr;
}

void GiveOne(S_LobbyUIController* lobby, AssetType type) {
    C_AssetData* assets = Assets();
    if (!assets)
        return;
    // The callback may come after the lobby is gone, so it holds a Ref and posts only if that
    // still resolves.
    engine::Ref<S_LobbyUIController> sender = lobby;
    assets->UpdateAssetAmount(
        type, SecureInt(1), true,
        [sender, type] {
            if (S_LobbyUIController* l = sender.get())
                store_kit::PostAssetAmount(l, type);
        },
        true);
}

} // namespace

void S_LobbyUIController::TestFreeHeart() {
    C_AssetData* assets = Assets();
    if (assets && assets->GetAssetAmount(AssetType::Heart) < VarList::maxHeartCount())
        GiveOne(this, AssetType::Heart);
}

void S_LobbyUIController::TestFreeKey() {
    GiveOne(this, AssetType::Key);
}
