#include "game/tower/weather/TestWeatherButton.h"

#include "game/backend/location/M_LocationManager.h"
#include "game/tower/weather/S_WeatherController.h"

void TestWeatherButton::ClickTestWeather() {
    M_LocationManager* location = M_LocationManager::Instance();
    S_WeatherController* controller = weatherController.get();
    if (!location || !controller)
        return;
    location->isFollowLocationWeather = false;
    location->SetWeatherType(weatherType);
    location->SetSkyType(skyType);
    // The controller compares with the pair it shows, so the chosen one always differs or is
    // already there.
    controller->UpdateMaterialColor(S_WeatherController::kHighestSpeed);
}
