#pragma once
// The lobby's weather ambience: the sky and the room walls take the colours of the weather
// and time of day the location service holds, with rain, snow, stars or thunder, the shadow
// colour (CHANGE_SHADOW_COLOR) and the main panel's weather icon.
//
// On start it applies the pair in force at once, then asks the location service again every
// 1200 s of real time and on resume while the network is reachable; a pair that differs from
// the one last applied blends in over 1 / speed seconds (10 s on the refresh, 1 s on resume).
// While another tower is visited the sky and rooms show a clear day (GoOtherTower) until
// BackLobby; a refresh meanwhile still applies what it finds.
//
// The two materials are the location service's, shared by every scene; the effects and the
// icon are links the scene builder sets.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "game/backend/location/WeatherType.h"
#include "game/core/L_Singletone.h"

class O_Thunder;
class O_RainParticle;
class O_SnowParticle;
class O_StarsParticle;

class S_WeatherController : public L_Singletone<S_WeatherController> {
public:
    // Reaches the target on the next frame.
    static constexpr float kHighestSpeed = std::numeric_limits<float>::max();
    static constexpr float kRefreshSeconds = 1200;
    static constexpr float kRefreshSpeed = 0.1f, kResumeSpeed = 1;

    engine::MaterialPtr skyBoxMaterial, roomMaterial;
    engine::Ref<O_Thunder> thunder;
    engine::Ref<O_RainParticle> raninParticle;
    engine::Ref<O_SnowParticle> snowParticle;
    engine::Ref<O_StarsParticle> starsParticle;
    // The lobby's icon (S_LobbyUIController::SetWeatherIcon), set by the scene builder.
    std::function<void(const std::string&)> setWeatherIcon;
    // The colour transitions started since the last stop.
    std::vector<engine::Coroutine> chagneMaterialColorCor;

    // The shadow colour of the room row in force (a clear day's without a location service);
    // the rooms read it as they are built.
    static engine::Color GetShadowColor();
    std::string GetWeatherIcon() const;

    // Asks the location service and applies a pair that differs from the one last applied.
    void UpdateMaterialColor(float changeSpeed);
    void GoOtherTower();
    void BackLobby();
    // Asks again, then blends sky and rooms to the rows in force at 0.1 without stopping the
    // running transitions and without the effects, shadow or icon.
    void ChangeMaterialColor();

    void ChangeSkyBoxColor(SkyType skyType, WeatherType weatherType, float changeSpeed);
    void ChangeSkyBoxColor(float changeSpeed);
    void ChangeRoomMaterialColor(SkyType skyType, WeatherType weatherType, float changeSpeed);
    void ChangeRoomMaterialColor(float changeSpeed);
    // One property's blend from its colour now to `color`, at `speed` per second of game time.
    static engine::Routine ChangeMaterialColorCor(engine::MaterialPtr material, engine::Color color,
                                                  std::string property, float speed);

    // The pair shown by the last full apply.
    WeatherType AppliedWeatherType() const { return appliedWeather_; }
    SkyType AppliedSkyType() const { return appliedSky_; }

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine CheckWeather();
    // Everything the pair in force shows, at `speed`.
    void ApplyWeather(float speed);
    void StopTransitions();
    void StartTransition(const engine::MaterialPtr& material, engine::Color color,
                         const char* property, float speed);

    WeatherType appliedWeather_ = WeatherType::Clear;
    SkyType appliedSky_ = SkyType::Day;
};
