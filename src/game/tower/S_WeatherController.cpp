/*
 * Passes on the location manager's shadow colour, or black at alpha 90 of 255 when there is no
 * manager.
 */
#include "game/tower/S_WeatherController.h"

#include "game/backend/location/M_LocationManager.h"

engine::Color S_WeatherController::GetShadowColor() {
    if (const M_LocationManager* location = M_LocationManager::Instance())
        return location->GetShadowColor();
    return engine::Color::FromBytes(0, 0, 0, 90);
}
