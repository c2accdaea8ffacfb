/*
 * Runs the reward burst as one coroutine per call: a flash, a batch of pooled icons sent towards
 * the asset bar, then the event that makes the bar read the new amount. Create wires it to the
 * bar's icons and to its own flash image and icon pool. Overlapping bursts share that image and
 * that pool, so a burst may get fewer icons than it asked for, but its event is posted all the
 * same.
 */
#include "game/lobby/assets/S_AssetGainShowController.h"

#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/UI_AssetGainShow.h"
#include "game/lobby/assets/UI_AssetPanel.h"

// The flash is hidden by being inactive, not by its alpha, which stays at 1 ready for use.
void S_AssetGainShowController::Start() {
    if (engine::Image* image = gainFadeImage.get()) {
        image->SetAlpha(1);
        image->gameObject()->SetActive(false);
    }
}

engine::Transform* S_AssetGainShowController::AimOf(AssetType assetType) const {
    switch (assetType) {
    case AssetType::Gem:
        return gemAimTrans.get();
    case AssetType::Heart:
        return heartAimTrans.get();
    default:
        return coinAimTrans.get();
    }
}

// With a count of zero or less no icon flies, but the sound, the flash and the event still happen.
void S_AssetGainShowController::CreateAssetGainShow(AssetType assetType, engine::Vector3 createPos,
                                                    int count) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::Reward, 1, false);
    StartCoroutine(UpdateAssetAmount(assetType, createPos, count));
}

engine::GameObject* S_AssetGainShowController::TakeIcon(engine::Vector3 position) {
    engine::ObjectPool* pool = assetGainShowPool.get();
    if (!pool)
        return nullptr;
    // Asking an empty pool for an icon would make a new one, so the cap has to be checked first; a
    // free icon is handed out even at the cap. With 30 made and 28 in use, a burst of 5 gets 2
    // icons and then null.
    if (pool->countInactive() == 0 && pool->countAll() >= maxIconCount)
        return nullptr;
    return pool->Get(position, engine::Quaternion::identity());
}

engine::Routine S_AssetGainShowController::UpdateAssetAmount(AssetType assetType,
                                                             engine::Vector3 createPos, int count) {
    // An earlier burst leaves the image inactive and faded, so both are reset.
    if (engine::Image* image = gainFadeImage.get()) {
        image->gameObject()->SetActive(true);
        image->SetAlpha(1);
    }
    co_await engine::NextFrame{};
    if (engine::Image* image = gainFadeImage.get())
        engine::Tween::Fade(image, 0.0f, 0.4f).SetTarget(image);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = TakeIcon(createPos);
        // The loop never suspends, so no icon comes back to the pool meanwhile and further tries
        // would fail too.
        if (!go)
            break;
        if (auto* icon = go->GetComponent<UI_AssetGainShow>())
            icon->Init(assetType, createPos, AimOf(assetType));
    }
    co_await engine::WaitForSeconds{0.3f};
    if (engine::Image* image = gainFadeImage.get())
        image->gameObject()->SetActive(false);
    // The event follows 0.3 + 0.4 = 0.7 seconds after the icons set off. It carries only the type;
    // the bar looks up the amount itself.
    co_await engine::WaitForSeconds{0.4f};
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, assetType);
}

S_AssetGainShowController* S_AssetGainShowController::Create(engine::Transform* parent,
                                                             const UI_AssetPanel& bar) {
    engine::GameObject* flash = engine::GameObject::Create("GainFadeImage", parent);
    flash->AddComponent<engine::RectTransform>()->Stretch();
    auto* flashImage = flash->AddComponent<engine::Image>();
    flashImage->sprite = "Shape_White";
    flashImage->color = engine::Color(1, 0.96f, 0.75f, 1);
    flashImage->raycastTarget = false;

    engine::GameObject* poolGo = engine::GameObject::Create("AssetGainShowPool", parent);
    // Inactive while it is put together, so the controller does not start before its references
    // are set.
    poolGo->SetActive(false);
    poolGo->AddComponent<engine::RectTransform>()->Stretch();
    auto* pool = poolGo->AddComponent<engine::ObjectPool>();
    pool->prefab = &UI_AssetGainShow::MakeIcon;
    auto* controller = poolGo->AddComponent<S_AssetGainShowController>();
    engine::Transform* barTransform = bar.gameObject()->transform();
    // The paths rely on the slot names and the child name "Icon" given in UI_AssetPanel::Create;
    // renaming either there breaks the aim here.
    controller->heartAimTrans = barTransform->Find("Heart/Icon");
    controller->coinAimTrans = barTransform->Find("Coin/Icon");
    controller->gemAimTrans = barTransform->Find("Gem/Icon");
    controller->assetGainShowPool = pool;
    controller->gainFadeImage = flashImage;
    poolGo->SetActive(true);
    return controller;
}
