#include "game/tower/popups/PurchaseSteps.h"

#include "game/core/EventManager.h"
#include "game/core/VarList.h"
#include "game/player/C_AssetData.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace purchase_steps {

namespace {

void PostHeart(engine::Object* sender) {
    if (Bus* bus = Bus::Instance())
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(sender, AssetType::Heart);
}

} // namespace

int StageHeartRefill(engine::Object* sender, std::function<void(int gained)> onRaised) {
    C_AssetData* assets = M_DataManager::CurrentAssets();
    if (!assets)
        return 0;
    const int before = assets->nowHeart;
    assets->UpdateHeartImmediate(VarList::maxHeartCount(), false);
    PostHeart(sender);
    assets->UpdateCreatingHeartNow(
        false,
        [before, onRaised = std::move(onRaised)] {
            const C_AssetData* now = M_DataManager::CurrentAssets();
            const int gained = now ? static_cast<int>(now->nowHeart) - before : 0;
            if (gained > 0 && onRaised)
                onRaised(gained);
        },
        false);
    return before;
}

void RestoreHearts(engine::Object* sender, int hearts) {
    if (C_AssetData* assets = M_DataManager::CurrentAssets()) {
        assets->SetAssetAmount(AssetType::Heart, hearts);
        PostHeart(sender);
    }
}

void StageAchievementStep(engine::Object* sender, AchievementKind kind, int add) {
    C_DBUser* user = M_DataManager::CurrentUser();
    M_DataManager* data = M_DataManager::Instance();
    const C_AchievementData* record = data ? data->achievementList.Find(kind) : nullptr;
    if (!user || !record)
        return;
    engine::Ref<engine::Object> poster = sender;
    user->UpdateAchievement(
        kind, record->NowProcessIndex(), record->NowProcessValue() + add,
        [poster, kind] {
            if (Bus* bus = Bus::Instance())
                bus->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(poster.get(), kind);
        },
        false);
}

} // namespace purchase_steps
