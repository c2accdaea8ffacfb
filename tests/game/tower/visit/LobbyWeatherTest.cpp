/*
 * Checks that one change of weather reaches everything in the lobby that depends on it: sky,
 * particles, icon and the shadows of rooms. The expected colours come from the location manager's
 * own tables and not from literals, so retuning a colour does not break the test. A new weather
 * answer is put in place first and then picked up by a pause and resume.
 */
#include <gtest/gtest.h>

#include "VisitWorld.h"
#include "engine/render/Camera.h"
#include "game/tower/O_GridController.h"
#include "game/tower/records/RoomData.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/weather/O_WeatherParticle.h"

namespace {

using visittest::VisitWorld;

// The real lobby at home on a rainy night: the tower camera draws the shared sky in the rainy
// night's colours, rain falls above the one-floor tower, the main panel shows the icon; a
// resume that finds snow switches everything, and a room's shadow reaches the new colour 1 s
// after the change.
TEST(LobbyWeather, TheLobbyFollowsTheWeatherAndRoomShadowsFollowIt) {
    VisitWorld w;
    ASSERT_TRUE(w.Enter());
    M_LocationManager* location = M_LocationManager::Instance();
    S_WeatherController* weather = S_WeatherController::Instance();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The camera must hold the shared material itself, not a copy, so that recolouring that one
    // material is enough to change the sky.
    EXPECT_EQ(camera->skyMaterial, location->skyBox);
    EXPECT_EQ(location->skyBox->GetColor("_Color1"),
              location->GetSkyBoxColor(SkyType::Night, WeatherType::Rainy).color1);
    O_RainParticle* rain = weather->raninParticle.get();
    EXPECT_TRUE(rain->mainParticle->emission.enabled);
    EXPECT_FLOAT_EQ(rain->mainParticle->main.startLifetime.constant, 2.25f);
    EXPECT_FLOAT_EQ(rain->transform()->localPosition().y, 100);
    engine::Image* icon = S_LobbyUIController::Instance()->weatherIcon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->enabled());
    EXPECT_EQ(icon->sprite,
              location->GetSkyBoxColor(SkyType::Night, WeatherType::Rainy).weatherIcon);

    O_GridController* room =
        O_Tower::Instance()->GetFloor(0)->CreateRoom(RoomData({0, 0}, {}, WallType::AllPossible));
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(w.StepUntil([&] { return !room->isLoading(); }));
    // Longer than the 1 s a shadow takes to follow, so the room has settled on the rainy colour
    // before it is compared.
    w.Seconds(1.1);
    const engine::Color rainy =
        location->GetRoomMaterialColor(SkyType::Night, WeatherType::Rainy).shadowColor;
    const engine::Color snowy =
        location->GetRoomMaterialColor(SkyType::Night, WeatherType::Snow).shadowColor;
    // If both weathers had the same shadow colour, the checks after the change could not tell
    // whether anything happened.
    ASSERT_NE(rainy, snowy);
    EXPECT_EQ(room->shadowTextureRenderer->shadowColor, rainy);

    // This only sets what the next weather request answers; the pause and resume below make the
    // game ask again.
    w.geo().Weather(R"({"weather":[{"id":600,"main":"Snow","description":"snow"}]})");
    w.world().driver().SetApplicationPaused(true);
    w.world().driver().SetApplicationPaused(false);
    ASSERT_TRUE(w.StepUntil([&] { return weather->AppliedWeatherType() == WeatherType::Snow; }));
    EXPECT_FALSE(rain->mainParticle->emission.enabled);
    EXPECT_TRUE(weather->snowParticle->mainParticle->emission.enabled);
    EXPECT_EQ(icon->sprite,
              location->GetSkyBoxColor(SkyType::Night, WeatherType::Snow).weatherIcon);
    // Half a second after the change the shadow must not have arrived yet. The further 0.55 s
    // brings the total to 1.05 s, just past the full second.
    w.Seconds(0.5);
    EXPECT_NE(room->shadowTextureRenderer->shadowColor, snowy);
    w.Seconds(0.55);
    EXPECT_EQ(room->shadowTextureRenderer->shadowColor, snowy);
    EXPECT_EQ(location->skyBox->GetColor("_Color1"),
              location->GetSkyBoxColor(SkyType::Night, WeatherType::Snow).color1);
}

} // namespace
