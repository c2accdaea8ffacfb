/*
 * Brings the lobby's look in line with the location service's weather and sky: material colours,
 * particles, thunder, shadow colour and icon. A coroutine applies the known weather at start and
 * then asks for news at intervals, and a return from pause asks as well. Answers go through
 * UpdateMaterialColor, which compares them with the last applied pair and calls ApplyWeather on a
 * change. Colour blends are coroutines kept in chagneMaterialColorCor, so they can be stopped
 * before new ones write the same properties.
 */
#include "game/tower/weather/S_WeatherController.h"

#include <algorithm>

#include "engine/services/Application.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/core/EventManager.h"
#include "game/tower/weather/O_Thunder.h"
#include "game/tower/weather/O_WeatherParticle.h"

namespace {

using Bus = VarnelLibrary::EventSystem::EventManager;

// Tells whether the device has a network at all, not whether the weather service answers.
bool IsReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

} // namespace

// Without the location service the shadow is black at alpha 90 of 255.
engine::Color S_WeatherController::GetShadowColor() {
    if (const M_LocationManager* location = M_LocationManager::Instance())
        return location->GetShadowColor();
    return engine::Color::FromBytes(0, 0, 0, 90);
}

std::string S_WeatherController::GetWeatherIcon() const {
    const M_LocationManager* location = M_LocationManager::Instance();
    return location ? location->GetWeatherIcon() : std::string();
}

void S_WeatherController::Awake() {
    // An instance that AwakeSingleton turns down goes no further and takes no materials.
    if (!AwakeSingleton())
        return;
    if (M_LocationManager* location = M_LocationManager::Instance()) {
        // A material assigned beforehand wins; the location service's own fills an empty link.
        if (!skyBoxMaterial)
            skyBoxMaterial = location->skyBox;
        if (!roomMaterial)
            roomMaterial = location->roomMaterial;
    }
}

void S_WeatherController::Start() {
    StartCoroutine(CheckWeather());
}

engine::Routine S_WeatherController::CheckWeather() {
    // Shows what the service holds now and records it as applied, so a later answer with the same
    // weather and sky changes nothing.
    ApplyWeather(kHighestSpeed);
    // A lobby that comes up before the location service's first answer would never show that
    // answer: ask once now.
    if (const M_LocationManager* location = M_LocationManager::Instance();
        location && !location->HasWeatherAnswer())
        UpdateMaterialColor(kResumeSpeed);
    while (true) {
        // The wait comes first, so the first periodic request falls one full interval after the
        // start. A round without a network is skipped and the loop goes on.
        co_await engine::WaitForSecondsRealtime{kRefreshSeconds};
        if (IsReachable())
            UpdateMaterialColor(kRefreshSpeed);
    }
}

void S_WeatherController::OnApplicationPause(bool paused) {
    // The call with paused false is the return to the app, when the weather shown may be long out
    // of date.
    if (!paused && IsReachable())
        UpdateMaterialColor(kResumeSpeed);
}

void S_WeatherController::UpdateMaterialColor(float changeSpeed) {
    M_LocationManager* location = M_LocationManager::Instance();
    if (!location)
        return;
    engine::Ref<S_WeatherController> self = this;
    // The answer may arrive after this controller or the service has gone, so both are looked up
    // again inside the callback.
    location->UpdateWeather([self, changeSpeed] {
        S_WeatherController* c = self.get();
        const M_LocationManager* l = M_LocationManager::Instance();
        if (!c || !l)
            return;
        // An unchanged answer must stop here: applying it again would restart the blends and set
        // the thunder loop back to its first wait.
        if (l->GetWeatherType() == c->appliedWeather_ && l->GetSkyType() == c->appliedSky_)
            return;
        // An old blend left running would write the same properties as the new one in the same
        // frames, and the colours would flicker between the two.
        c->StopTransitions();
        c->ApplyWeather(changeSpeed);
    });
}

// Applies the service's current weather to every linked effect. Missing links are skipped one by
// one, so a scene without, say, snow still gets the rest. Running blends are not stopped here; a
// caller that may have some does that first.
void S_WeatherController::ApplyWeather(float speed) {
    const M_LocationManager* location = M_LocationManager::Instance();
    if (!location)
        return;
    const WeatherType weather = location->GetWeatherType();
    const SkyType sky = location->GetSkyType();
    ChangeSkyBoxColor(speed);
    ChangeRoomMaterialColor(speed);
    if (O_Thunder* t = thunder.get())
        t->ControlActiveThunder(weather == WeatherType::Thunder);
    // Thunder brings rain with it, so both types switch the rain on. A type that matches none of
    // these tests switches the effects off, which is how the previous weather is cleared.
    if (O_RainParticle* rain = raninParticle.get())
        rain->ControlActiveEmission(weather == WeatherType::Thunder ||
                                    weather == WeatherType::Rainy);
    if (O_SnowParticle* snow = snowParticle.get())
        snow->ControlActiveEmission(weather == WeatherType::Snow);
    // Stars need both a clear sky and night; a clear day or a cloudy night shows none.
    if (O_StarsParticle* stars = starsParticle.get())
        stars->ControlActiveEmission(weather == WeatherType::Clear && sky == SkyType::Night);
    // Listeners get the colour with the event and need not ask the service for it.
    if (Bus* bus = Bus::Instance())
        bus->PostNotification<EVENT_TYPE::CHANGE_SHADOW_COLOR>(this, location->GetShadowColor());
    if (setWeatherIcon)
        setWeatherIcon(location->GetWeatherIcon());
    // Recorded from the values read at the top, so the pair matches the effects that were just
    // switched.
    appliedWeather_ = weather;
    appliedSky_ = sky;
}

// Overrides the colours alone. The applied pair, the particles and the thunder stay as the lobby
// had them, which is why BackLobby has just the colours to bring back.
void S_WeatherController::GoOtherTower() {
    StopTransitions();
    ChangeSkyBoxColor(SkyType::Day, WeatherType::Clear, kHighestSpeed);
    ChangeRoomMaterialColor(SkyType::Day, WeatherType::Clear, kHighestSpeed);
}

// Takes the colours from the service's present weather and not from a saved copy, so a change
// during the visit shows in them on return.
void S_WeatherController::BackLobby() {
    StopTransitions();
    ChangeSkyBoxColor(kHighestSpeed);
    ChangeRoomMaterialColor(kHighestSpeed);
}

void S_WeatherController::ChangeMaterialColor() {
    M_LocationManager* location = M_LocationManager::Instance();
    if (!location)
        return;
    engine::Ref<S_WeatherController> self = this;
    location->UpdateWeather([self] {
        if (S_WeatherController* c = self.get()) {
            c->ChangeSkyBoxColor(kRefreshSpeed);
            c->ChangeRoomMaterialColor(kRefreshSpeed);
        }
    });
}

// Colours for a given sky and weather, which need not be the current ones: the visit asks for a
// clear day. The shorter overload fills in the service's current pair.
void S_WeatherController::ChangeSkyBoxColor(SkyType skyType, WeatherType weatherType,
                                            float changeSpeed) {
    const M_LocationManager* location = M_LocationManager::Instance();
    if (!location)
        return;
    const WeatherSkyBoxColor row = location->GetSkyBoxColor(skyType, weatherType);
    StartTransition(skyBoxMaterial, row.color1, "_Color1", changeSpeed);
    StartTransition(skyBoxMaterial, row.color2, "_Color2", changeSpeed);
}

void S_WeatherController::ChangeSkyBoxColor(float changeSpeed) {
    if (const M_LocationManager* location = M_LocationManager::Instance())
        ChangeSkyBoxColor(location->GetSkyType(), location->GetWeatherType(), changeSpeed);
}

void S_WeatherController::ChangeRoomMaterialColor(SkyType skyType, WeatherType weatherType,
                                                  float changeSpeed) {
    const M_LocationManager* location = M_LocationManager::Instance();
    if (!location)
        return;
    const WeatherRoomMaterialColor row = location->GetRoomMaterialColor(skyType, weatherType);
    // Three colours of the row serve six properties: the front colour goes to _F and _D, the top
    // colour to _B and _T, the left colour to _L and _R.
    StartTransition(roomMaterial, row.frontColor1, "_Color1_F", changeSpeed);
    StartTransition(roomMaterial, row.topColor1, "_Color1_B", changeSpeed);
    StartTransition(roomMaterial, row.leftColor1, "_Color1_L", changeSpeed);
    StartTransition(roomMaterial, row.leftColor1, "_Color1_R", changeSpeed);
    StartTransition(roomMaterial, row.topColor1, "_Color1_T", changeSpeed);
    StartTransition(roomMaterial, row.frontColor1, "_Color1_D", changeSpeed);
}

void S_WeatherController::ChangeRoomMaterialColor(float changeSpeed) {
    if (const M_LocationManager* location = M_LocationManager::Instance())
        ChangeRoomMaterialColor(location->GetSkyType(), location->GetWeatherType(), changeSpeed);
}

// Keeps the coroutine's handle so that StopTransitions can cancel the blend. Handles of finished
// blends stay in the list until that call empties it.
void S_WeatherController::StartTransition(const engine::MaterialPtr& material, engine::Color color,
                                          const char* property, float speed) {
    if (!material)
        return;
    chagneMaterialColorCor.push_back(
        StartCoroutine(ChangeMaterialColorCor(material, color, property, speed)));
}

void S_WeatherController::StopTransitions() {
    for (const engine::Coroutine& routine : chagneMaterialColorCor)
        StopCoroutine(routine);
    chagneMaterialColorCor.clear();
}

// Material and property name are taken by value because the coroutine runs on for frames after its
// caller has returned. The blend starts from the colour the material has now, so one that replaces
// a stopped blend carries on from where that left off.
engine::Routine S_WeatherController::ChangeMaterialColorCor(engine::MaterialPtr material,
                                                            engine::Color color,
                                                            std::string property, float speed) {
    const engine::Color start = material->GetColor(property);
    float timer = 0;
    while (true) {
        // Speed is the inverse of the blend's length: at 0.5 the target is reached after 2 s. The
        // timer starts at 0, so the first pass writes the start colour whatever the speed.
        const float t = std::min(1.0f, timer * speed);
        // The last step is the target itself, so every blend ends.
        const engine::Color now = t >= 1 ? color : engine::Color::Lerp(start, color, t);
        material->SetColor(property, now);
        timer += engine::Time::deltaTime();
        // A material that already has the target colour is done on the first pass.
        if (now == color)
            co_return;
        co_await engine::NextFrame{};
    }
}
