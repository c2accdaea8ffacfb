/*
 * Runs one icon's flight from Init until it deactivates itself. Init picks a scattered target,
 * sets the picture and starts Flight, which steps through burst, travel and fade by timed waits.
 * OnDisable then resets the scale and alpha that the flight changed, so the next Init finds the
 * icon collapsed and opaque, as MakeIcon left it.
 */
#include "game/core/widgets/UI_AssetGainShow.h"

#include "engine/render/Camera.h"
#include "engine/services/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/core/widgets/S_ResourceTable.h"

engine::Vector3 UI_AssetGainShow::BurstTarget(engine::Vector3 createPos) {
    const engine::Vector3 scatter(engine::Random::Range(-kScatter, kScatter),
                                  engine::Random::Range(-kScatter, kScatter), 0);
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Vector3 viewport = camera->ScreenToViewportPoint(createPos);
        viewport.x += scatter.x;
        viewport.y += scatter.y;
        return camera->ViewportToScreenPoint(viewport);
    }
    // Without a camera the viewport is the whole screen.
    const float width = static_cast<float>(engine::Application::screenWidth());
    // Scatter is a share of the screen, so 0.1 on a width of 1000 moves the target 100 pixels.
    const float height = static_cast<float>(engine::Application::screenHeight());
    return {createPos.x + scatter.x * width, createPos.y + scatter.y * height, createPos.z};
}

void UI_AssetGainShow::Init(AssetType assetType, engine::Vector3 createPos,
                            engine::Transform* aim) {
    const engine::Vector3 target = BurstTarget(createPos);
    // Without a table or an image the icon keeps its present picture and still flies.
    if (const S_ResourceTable* table = S_ResourceTable::Instance()) {
        if (engine::Image* image = assetImage.get()) {
            switch (assetType) {
            case AssetType::Coin:
                image->sprite = table->coinSprite;
                break;
            case AssetType::Gem:
                image->sprite = table->gemSprite;
                break;
            case AssetType::Heart:
                image->sprite = table->heartSprite;
                break;
            case AssetType::Key:
                image->sprite = table->keySprite;
                break;
            }
        }
    }
    StartCoroutine(Flight(target, aim));
}

engine::Routine UI_AssetGainShow::Flight(engine::Vector3 burstTarget,
                                         engine::Ref<engine::Transform> aim) {
    engine::Transform* self = transform();
    engine::Tween::Scale(self, engine::Vector3::one(), 0.2f).SetEase(engine::Ease::OutBack);
    engine::Tween::Move(self, burstTarget, 0.4f).SetEase(engine::Ease::OutBack);
    co_await engine::WaitForSeconds{0.4f};
    // An aim gone with its screen leaves the icon where it burst to.
    const engine::Vector3 aimPos = aim ? aim->position() : self->position();
    engine::Tween::Move(self, aimPos, 0.3f).SetEase(engine::Ease::InQuart);
    // The fade begins 0.25 s into the 0.3 s move and lasts 0.05 s, so the icon vanishes as it
    // arrives, about 0.7 s after the start.
    co_await engine::WaitForSeconds{0.25f};
    if (engine::Image* image = assetImage.get())
        engine::Tween::Fade(image, 0.0f, 0.05f).SetTarget(image);
    co_await engine::WaitForSeconds{0.05f};
    // Also triggers the reset in OnDisable.
    gameObject()->SetActive(false);
}

void UI_AssetGainShow::OnDisable() {
    // Stops a move or scaling cut short by an early hide, which could otherwise carry on into the
    // icon's next use.
    engine::Tween::Kill(transform());
    if (engine::Image* image = assetImage.get()) {
        // The fade is targeted at the image, so it needs its own kill besides the transform's.
        engine::Tween::Kill(image);
        image->SetAlpha(1);
    }
    transform()->SetLocalScale(engine::Vector3::zero());
}

engine::GameObject* UI_AssetGainShow::MakeIcon() {
    engine::GameObject* go = engine::GameObject::Create("AssetGainShow");
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({90, 90});
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = false;
    auto* icon = go->AddComponent<UI_AssetGainShow>();
    icon->assetImage = image;
    go->transform()->SetLocalScale(engine::Vector3::zero());
    return go;
}
