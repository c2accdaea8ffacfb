/*
 * Builds the weather effects from particle systems and sprites and hands them to one controller.
 * Rain, snow and stars share Particles, which creates each system with emission off, so no
 * particle appears until something else switches it on. Rain and snow differ only in the arguments
 * and the component type given to Falling. The stars are placed by computing where the resting
 * camera stands, while the thunder parts are children of the camera and so use its local axes.
 */
#include "game/scenes/LobbyWeather.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scenes/TowerSceneParts.h"
#include "game/tower/weather/O_Thunder.h"
#include "game/tower/weather/O_WeatherParticle.h"
#include "game/tower/weather/S_WeatherController.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Wide enough for the widest view of the tower camera (size 60 at 9:16) from any side.
constexpr float kFallWidth = 90;
// Where the stars stand in the tower camera's view: in front of the sky pictures' depth, in the
// upper half of the picture.
constexpr float kStarsDistance = 760, kStarsAbove = 22;

// World space leaves particles already emitted where they are when their emitter moves, as the
// star field does with the camera.
engine::ParticleSystem* Particles(GameObject* go, const char* sprite) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->shape.shape = engine::ParticleSystem::ShapeModule::Shape::Box;
    ps->emission.enabled = false; // until the weather asks for it
    go->AddComponent<engine::ParticleSystemRenderer>()->sprite = sprite;
    return ps;
}

template <class Effect>
Effect* Falling(engine::Transform* world, const char* name, const char* sprite, float speed,
                float rate, engine::MinMaxCurve size, engine::Color color) {
    GameObject* go = GameObject::Create(name, world);
    engine::ParticleSystem* ps = Particles(go, sprite);
    // Both bounds are negative and the lower one comes first, so speed is passed as a positive
    // number: rain's 45 gives -54 to -45, snow's 5 gives -6 to -5.
    ps->main.startSpeed = engine::MinMaxCurve(-speed * 1.2f, -speed);
    ps->main.startSize = size;
    ps->main.startColor = engine::MinMaxGradient(color);
    // At rain's 260 a second this cap is reached only if drops live longer than about 15 seconds
    // (4000 / 260).
    ps->main.maxParticles = 4000;
    ps->shape.boxSize = {kFallWidth, 1, kFallWidth};
    ps->emission.rateOverTime = engine::MinMaxCurve(rate);
    return go->AddComponent<Effect>();
}

// Far behind the tower in the camera's view at rest (rig yawed 225, pitched 30 down), facing
// it; it keeps its height above the camera as the camera moves up and down the tower.
O_StarsParticle* Stars(engine::Transform* world, engine::Camera* camera) {
    // The yaw stands left of the pitch, so the view turns to 225 around the upright axis and then
    // tilts about its own side axis; the other order would roll the picture.
    const engine::Quaternion view =
        engine::Quaternion::Euler(0, 225, 0) * engine::Quaternion::Euler(30, 0, 0);
    const Vector3 rig{0, tower_parts::kRigHeight, 0};
    const Vector3 eye = rig + view * Vector3{0, 0, -tower_parts::kCameraDistance};
    const Vector3 at = eye + view * Vector3{0, kStarsAbove, kStarsDistance};
    GameObject* go = GameObject::Create("StarsParticle", world);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(view);
    engine::ParticleSystem* ps = Particles(go, "Sky_Star");
    ps->main.startSpeed = engine::MinMaxCurve(0.0f);
    ps->main.startLifetime = engine::MinMaxCurve(4, 8);
    ps->main.startSize = engine::MinMaxCurve(0.6f, 1.6f);
    // 24 stars a second living at most 8 seconds make 192 at once, so the cap of 300 is not met.
    ps->main.maxParticles = 300;
    ps->shape.boxSize = {110, 60, 1};
    ps->emission.rateOverTime = engine::MinMaxCurve(24.0f);
    ps->overLifetime.enabled = true;
    ps->overLifetime.colorStart = engine::Color(1, 1, 1, 1);
    ps->overLifetime.colorEnd = engine::Color(1, 1, 1, 0);
    auto* stars = go->AddComponent<O_StarsParticle>();
    stars->followPosYTarget = camera->transform();
    // The offset is negative: 760 ahead at 30 degrees down loses 380 in height, and 22 up the
    // tilted view regains about 19, which leaves about -361.
    stars->adjustPosY = at.y - eye.y;
    return stars;
}

O_Thunder* Thunder(engine::Camera* camera) {
    GameObject* root = GameObject::Create("Thunder", camera->transform());
    auto* thunder = root->AddComponent<O_Thunder>();
    // Between the sky pictures (at 790 to 800) and the tower.
    GameObject* cover = GameObject::Create("ThunderCover", root->transform());
    cover->transform()->SetLocalPosition({0, 0, 700});
    auto* coverRenderer = cover->AddComponent<engine::SpriteRenderer>();
    coverRenderer->sprite = "Shape_White";
    coverRenderer->SetSize({400, 400});
    coverRenderer->color = engine::Color(1, 1, 1, 0);
    // The cover starts both inactive and fully transparent, so showing it takes activation and a
    // raised alpha.
    cover->SetActive(false);
    thunder->thunderCoverRenderer = coverRenderer;
    auto bolt = [root](const char* name, float x, bool mirrored) {
        GameObject* go = GameObject::Create(name, root->transform());
        // The bolts stand 10 nearer to the camera than the cover at 700, so the flash lies behind
        // them.
        go->transform()->SetLocalPosition({x, 22, 690});
        go->transform()->SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = "Sky_Bolt";
        r->SetSize({12, 24});
        return go;
    };
    thunder->rightThunder = bolt("RightThunder", 17, false);
    thunder->leftThunder = bolt("LeftThunder", -17, true);
    return thunder;
}

} // namespace

namespace lobby_weather {

// towerCamera must not be null: the stars and the thunder both take its transform.
S_WeatherController* Build(engine::Transform* world, engine::Camera* towerCamera) {
    GameObject* go = GameObject::Create("WeatherController", world);
    auto* weather = go->AddComponent<S_WeatherController>();
    weather->raninParticle = Falling<O_RainParticle>(world, "RainParticle", "Sky_RainDrop", 45, 260,
                                                     engine::MinMaxCurve(0.5f, 0.9f),
                                                     engine::Color(0.8f, 0.88f, 1, 0.8f));
    weather->snowParticle =
        Falling<O_SnowParticle>(world, "SnowParticle", "Sky_SnowFlake", 5, 60,
                                engine::MinMaxCurve(0.6f, 1.4f), engine::Color(1, 1, 1, 0.95f));
    weather->starsParticle = Stars(world, towerCamera);
    weather->thunder = Thunder(towerCamera);
    return weather;
}

} // namespace lobby_weather
