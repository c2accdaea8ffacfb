#include <gtest/gtest.h>

#include <array>

#include "WeatherWorld.h"
#include "game/tower/weather/TestWeatherButton.h"

namespace {

using weathertest::WeatherAnswer;
using Controller = S_WeatherController;

class WeatherControllerTest : public weathertest::WeatherWorld {
protected:
    void ExpectRows(SkyType sky, WeatherType weatherType) {
        const WeatherSkyBoxColor skyRow = location->GetSkyBoxColor(sky, weatherType);
        const WeatherRoomMaterialColor room = location->GetRoomMaterialColor(sky, weatherType);
        EXPECT_EQ(Sky("_Color1"), skyRow.color1);
        EXPECT_EQ(Sky("_Color2"), skyRow.color2);
        EXPECT_EQ(Room("_Color1_F"), room.frontColor1);
        EXPECT_EQ(Room("_Color1_D"), room.frontColor1);
        EXPECT_EQ(Room("_Color1_L"), room.leftColor1);
        EXPECT_EQ(Room("_Color1_R"), room.leftColor1);
        EXPECT_EQ(Room("_Color1_T"), room.topColor1);
        EXPECT_EQ(Room("_Color1_B"), room.topColor1);
    }
};

// Every weather by day and night: the exact rows on both materials, the effects, one shadow
// post with the room row's colour and the sky row's icon.
TEST_F(WeatherControllerTest, ApplyTableByWeatherAndTimeOfDay) {
    struct Case {
        WeatherType weather;
        SkyType sky;
        bool thunder, rain, snow, stars;
    };
    const Case cases[] = {
        {WeatherType::Clear, SkyType::Day, false, false, false, false},
        {WeatherType::Clear, SkyType::Sunset, false, false, false, false},
        {WeatherType::Clear, SkyType::Night, false, false, false, true},
        {WeatherType::Cloudy, SkyType::Night, false, false, false, false},
        {WeatherType::Rainy, SkyType::Day, false, true, false, false},
        {WeatherType::Rainy, SkyType::Night, false, true, false, false},
        {WeatherType::Thunder, SkyType::Day, true, true, false, false},
        {WeatherType::Thunder, SkyType::Night, true, true, false, false},
        {WeatherType::Snow, SkyType::Day, false, false, true, false},
        {WeatherType::Snow, SkyType::Night, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WeatherTypeName(c.weather)) + " " +
                     std::string(SkyTypeName(c.sky)));
        icons.clear();
        Location(false, false);
        location->SetWeatherType(c.weather);
        location->SetSkyType(c.sky);
        Build();
        Frames(2);
        ExpectRows(c.sky, c.weather);
        EXPECT_EQ(ThunderLoops(), c.thunder);
        EXPECT_EQ(Raining(), c.rain);
        EXPECT_EQ(Snowing(), c.snow);
        EXPECT_EQ(Starry(), c.stars);
        ASSERT_EQ(probe->posts.size(), 1u);
        EXPECT_EQ(probe->posts[0], location->GetRoomMaterialColor(c.sky, c.weather).shadowColor);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0], location->GetSkyBoxColor(c.sky, c.weather).weatherIcon);
        EXPECT_FALSE(icons[0].empty());
        DestroyAll();
        Frames(1);
    }
}

// No weather hosts: the service holds a clear sky of the device's hour, so a night start shows
// stars and the clear-night icon.
TEST_F(WeatherControllerTest, UnknownWeatherShowsAClearSkyOfTheDevicesHour) {
    Location(false, false);
    EXPECT_FALSE(location->HasWeatherAnswer());
    Build();
    Frames(2);
    EXPECT_EQ(location->GetSkyType(), SkyType::Night);
    ExpectRows(SkyType::Night, WeatherType::Clear);
    EXPECT_TRUE(Starry());
    EXPECT_FALSE(Raining());
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0], location->GetSkyBoxColor(SkyType::Night, WeatherType::Clear).weatherIcon);
}

// A lobby that starts before the service's first answer asks once itself, and the answer
// (rain) is applied although the service's own pair was already rainy when it was asked.
TEST_F(WeatherControllerTest, ALateFirstAnswerIsApplied) {
    Location(true, false);
    Build();
    Frames(1);
    EXPECT_TRUE(Starry()) << "clear night until an answer";
    ASSERT_TRUE(Pump([&] { return Raining(); }));
    EXPECT_FALSE(Starry());
    EXPECT_EQ(weather->AppliedWeatherType(), WeatherType::Rainy);
    Frames(70); // the resume speed: 1 s
    ExpectRows(SkyType::Night, WeatherType::Rainy);
}

// The refresh: exactly 1200 s of real time even at half game speed, nothing while unreachable,
// a 10-s blend (half-way at 5 s); a resume blends in 1 s.
TEST_F(WeatherControllerTest, RefreshEveryTwentyMinutesOfRealTimeAndOnResume) {
    Location(true, true);
    Build();
    Frames(2);
    ExpectRows(SkyType::Night, WeatherType::Rainy);
    geo.Weather(WeatherAnswer("Clear"));
    const int lookups = geo.lookups();
    engine::Time::SetTimeScale(0.5f);
    Frames(2398, 0.5); // 1199.5 s since the start, counting the two frames above as nothing
    EXPECT_EQ(geo.lookups(), lookups);
    Frames(2, 0.5);
    ASSERT_TRUE(Pump([&] { return Starry(); })) << "the refresh finds a clear night";
    EXPECT_EQ(geo.lookups(), lookups + 1);
    engine::Time::SetTimeScale(1);

    const engine::Color from = location->GetSkyBoxColor(SkyType::Night, WeatherType::Rainy).color1;
    const engine::Color to = location->GetSkyBoxColor(SkyType::Night, WeatherType::Clear).color1;
    Seconds(5);
    const engine::Color half = engine::Color::Lerp(from, to, 0.5f);
    EXPECT_NEAR(Sky("_Color1").r, half.r, 0.01f);
    EXPECT_NEAR(Sky("_Color1").b, half.b, 0.01f);
    Seconds(5.1);
    ExpectRows(SkyType::Night, WeatherType::Clear);

    SetReachable(false);
    const int before = geo.lookups();
    Frames(2401, 0.5);
    driver.SetApplicationPaused(true);
    driver.SetApplicationPaused(false);
    Frames(10);
    EXPECT_EQ(geo.lookups(), before) << "no request while unreachable";

    SetReachable(true);
    geo.Weather(WeatherAnswer("Snow"));
    driver.SetApplicationPaused(true);
    EXPECT_EQ(geo.lookups(), before) << "going into a pause does nothing";
    driver.SetApplicationPaused(false);
    ASSERT_TRUE(Pump([&] { return Snowing(); }));
    Seconds(0.5);
    EXPECT_NE(Sky("_Color1"), location->GetSkyBoxColor(SkyType::Night, WeatherType::Snow).color1);
    Seconds(0.6);
    ExpectRows(SkyType::Night, WeatherType::Snow);
}

// The same pair leaves the thunder loop running; the hour crossing from 15 to 16 applies the
// Sunset rows and restarts it.
TEST_F(WeatherControllerTest, ThunderLoopKeptForTheSamePairAndRestartedAtSunset) {
    deviceNow = devsvc::At(2021, 6, 1, 15, 59, 0);
    geo.Weather(WeatherAnswer("Thunderstorm"));
    Location(true, true);
    Build();
    Frames(2);
    ASSERT_TRUE(ThunderLoops());
    const CoroutineHandler* first = Thunder()->thunderCor.get();
    const int posts = static_cast<int>(probe->posts.size());

    Debug::ClearCaptured();
    driver.SetApplicationPaused(true);
    driver.SetApplicationPaused(false);
    ASSERT_TRUE(Pump([&] { return Debug::CaptureContains("weather data is"); }));
    EXPECT_EQ(location->GetSkyType(), SkyType::Day);
    Frames(3);
    EXPECT_EQ(Thunder()->thunderCor.get(), first);
    EXPECT_EQ(static_cast<int>(probe->posts.size()), posts) << "nothing applied";

    deviceNow = devsvc::At(2021, 6, 1, 16, 0, 0);
    driver.SetApplicationPaused(true);
    driver.SetApplicationPaused(false);
    ASSERT_TRUE(Pump([&] { return weather->AppliedSkyType() == SkyType::Sunset; }));
    EXPECT_NE(Thunder()->thunderCor.get(), first);
    EXPECT_TRUE(ThunderLoops());
    EXPECT_TRUE(Raining());
    EXPECT_EQ(static_cast<int>(probe->posts.size()), posts + 1);
    Seconds(1.1);
    ExpectRows(SkyType::Sunset, WeatherType::Thunder);
}

// The visit's switches act at once on the colours only; a refresh during a visit still
// applies the real weather.
TEST_F(WeatherControllerTest, VisitSwitchesAndARefreshDuringAVisit) {
    Location(true, true);
    Build();
    Frames(2);
    const auto posts = probe->posts.size();
    weather->GoOtherTower();
    Frames(2);
    ExpectRows(SkyType::Day, WeatherType::Clear);
    EXPECT_TRUE(Raining()) << "the effects stay";
    EXPECT_EQ(probe->posts.size(), posts);
    weather->BackLobby();
    Frames(2);
    ExpectRows(SkyType::Night, WeatherType::Rainy);
    EXPECT_EQ(icons.size(), 1u);

    weather->GoOtherTower();
    Frames(2);
    geo.Weather(WeatherAnswer("Snow"));
    driver.SetApplicationPaused(true);
    driver.SetApplicationPaused(false);
    ASSERT_TRUE(Pump([&] { return Snowing(); }));
    Seconds(1.1);
    ExpectRows(SkyType::Night, WeatherType::Snow);
}

// The test button shows its pair once the service answers, whatever the real weather says.
TEST_F(WeatherControllerTest, TestButtonAppliesItsPair) {
    Location(true, true);
    Build();
    Frames(2);
    auto* button = weather->gameObject()->AddComponent<TestWeatherButton>();
    button->weatherType = WeatherType::Snow;
    button->skyType = SkyType::Day;
    button->weatherController = weather;
    button->ClickTestWeather();
    ASSERT_TRUE(Pump([&] { return Snowing(); }));
    Frames(2);
    ExpectRows(SkyType::Day, WeatherType::Snow);
    EXPECT_FALSE(location->isFollowLocationWeather);
}

} // namespace
