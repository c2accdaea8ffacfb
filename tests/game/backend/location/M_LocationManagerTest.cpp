/*
 * Drives M_LocationManager from a country lookup through a weather query to country code,
 * position, weather and sky types and material colours. A local GeoWeatherFixture answers for both
 * services, and deviceNow sets the hour from which the sky type follows. Tests of whole runs clear
 * the captured log, start a run and pump the driver until an expected line appears, so the log is
 * their signal that the run has ended. Tests of parsing and colours leave both hosts empty and
 * call the manager directly.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "game/backend/clock/ClockTestSupport.h"
#include "game/backend/location/M_LocationManager.h"
#include "support/GeoWeatherFixture.h"

namespace {

using devsvc::At;
using testsupport::GeoWeatherFixture;

// The tests search for this exact text, both at the end of the recorded weather query and in the
// log, where it must not appear.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

class M_LocationManagerTest : public devsvc::DeviceServicesTest {
protected:
    void SetUp() override {
        DeviceServicesTest::SetUp();
        UseHosts(fixture.Host(), fixture.Host());
        // 16:30 lies in the Sunset hours, which the first test relies on. The clock has to be set
        // before a manager is created, because creation already starts a run.
        deviceNow = At(2021, 6, 1, 16, 30, 0);
    }
    void TearDown() override {
        // Objects are destroyed before the base class is torn down, so their destruction still
        // finds what the base class set up.
        DestroyAll();
        DeviceServicesTest::TearDown();
    }
    // Starts from a fresh Endpoints value, so a field not filled in here has its default and not
    // something left by an earlier call. Two empty strings give the manager no service to reach.
    static void UseHosts(const std::string& lookup, const std::string& weather) {
        VarList::Endpoints e;
        e.countryInfoHost = lookup;
        e.weatherHost = weather;
        e.weatherApiKey = kKey;
        VarList::SetEndpoints(e);
    }
    // A manager with the game's colour lists; its creation asks for the weather.
    M_LocationManager* Create(bool follow = true) {
        engine::GameObject* go = engine::GameObject::Create("LocationManager");
        // While the object is inactive the component's start-up is held back. The colour lists and
        // the follow flag are therefore in place when SetActive(true) sets it going; activating
        // earlier would start it with empty lists.
        go->SetActive(false);
        auto* m = go->AddComponent<M_LocationManager>();
        for (SkyType sky : {SkyType::Day, SkyType::Sunset, SkyType::Night}) {
            // The conditional yields a reference to one of the manager's own lists, so the
            // assignments further down fill the manager and not a copy. Night is the branch left
            // when the sky is neither Day nor Sunset.
            auto& skyList = sky == SkyType::Day      ? m->weatherSkyBoxColors_Day
                            : sky == SkyType::Sunset ? m->weatherSkyBoxColors_Sunset
                                                     : m->weatherSkyBoxColors_Night;
            auto& roomList = sky == SkyType::Day      ? m->weatherRoomMaterialColors_Day
                             : sky == SkyType::Sunset ? m->weatherRoomMaterialColors_Sunset
                                                      : m->weatherRoomMaterialColors_Night;
            skyList = DefaultWeatherColors::SkyBox(sky);
            roomList = DefaultWeatherColors::RoomMaterial(sky);
        }
        m->isFollowLocationWeather = follow;
        go->SetActive(true);
        return m;
    }
    // Waits until the run in progress has logged `marker`, which it does as its last step.
    void WaitForLog(const char* marker) {
        ASSERT_TRUE(devsvc::PumpUntil(driver, [&] { return Debug::CaptureContains(marker); }))
            << "no \"" << marker << "\" in the log";
    }
    // One more run of the lookup; `marker` is the last line it is expected to log.
    void Run(M_LocationManager* m, const char* marker, std::function<void()> callback = nullptr) {
        // The clearing has to come before the update. A marker left by an earlier run would
        // otherwise end the wait at once, and the checks would see the old state.
        Debug::ClearCaptured();
        m->UpdateWeather(std::move(callback));
        WaitForLog(marker);
    }
    M_LocationManager* CreateAndWait(const char* marker) {
        // Cleared before Create for the same reason as in Run, since the activation inside Create
        // starts the lookup.
        Debug::ClearCaptured();
        M_LocationManager* m = Create();
        WaitForLog(marker);
        return m;
    }

    // Fragments of the manager's log lines, matched by containment. Rewording those messages makes
    // the waits here fail, even if the manager's behaviour is unchanged.
    static constexpr const char* kWeatherDone = "weather data is";
    static constexpr const char* kNoPosition = "No coordinates are known yet";
    static constexpr const char* kNetworkError = "Network error - code : ";
    static constexpr const char* kNotJson = "not a JSON object";

    // As a member it outlives TearDown, so the hosts stay valid until the manager has been
    // destroyed.
    GeoWeatherFixture fixture;
};

TEST_F(M_LocationManagerTest, TheLookupFindsTheCountryAndAsksTheWeatherThere) {
    M_LocationManager* m = CreateAndWait(kWeatherDone);
    EXPECT_EQ(m->CountryCode(), "KR");
    EXPECT_EQ(M_LocationManager::CurrentCountryCode(), "KR");
    EXPECT_EQ(m->CountryName(), "South Korea");
    EXPECT_EQ(m->CityName(), "Seoul");
    EXPECT_DOUBLE_EQ(m->CoordinateLat(), 37.5665);
    EXPECT_DOUBLE_EQ(m->CoordinateLon(), 126.978);
    // A query is recorded as latitude, longitude and key joined by commas. Comparing the whole
    // vector also proves that the run sent exactly one.
    EXPECT_EQ(fixture.queries(), std::vector<std::string>{std::string("37.5665,126.978,") + kKey});
    EXPECT_EQ(m->GetWeatherType(), WeatherType::Rainy);
    EXPECT_EQ(m->GetSkyType(), SkyType::Sunset); // 16:30 on the device
    EXPECT_EQ(m->WeatherDescription(), "light rain");
    EXPECT_EQ(m->WeatherId(), 500);
    EXPECT_TRUE(Debug::CaptureContains("Sunset Rainy"));
    // Where the player is stays out of the log; so does the key.
    EXPECT_FALSE(Debug::CaptureContains("Seoul"));
    EXPECT_FALSE(Debug::CaptureContains("37.5665"));
    EXPECT_FALSE(Debug::CaptureContains("203.0.113.7"));
    EXPECT_FALSE(Debug::CaptureContains(kKey));
    // The tuning table builds its other weather query from what the manager holds.
    EXPECT_EQ(VarList::GetWeatherMapUrlCityNameParameter(),
              fixture.Host() + "/data/2.5/weather?q=Seoul&appid=" + kKey);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    // A later run asks both services again and calls back once the weather is applied.
    fixture.Weather(R"({"weather":[{"id":800,"main":"Clear","description":"clear sky"}]})");
    // One minute before the Day hours begin at 5. The change from Sunset to Night shows that a run
    // reads the device clock anew.
    deviceNow = At(2021, 6, 1, 4, 59, 0);
    int called = 0;
    Run(m, kWeatherDone, [&] { ++called; });
    EXPECT_EQ(called, 1);
    // One lookup came from the creation and one from this run.
    EXPECT_EQ(fixture.lookups(), 2);
    EXPECT_EQ(m->GetWeatherType(), WeatherType::Clear);
    EXPECT_EQ(m->GetSkyType(), SkyType::Night);
}

TEST_F(M_LocationManagerTest, OnlyATwoLetterCapitalCodeIsTakenAndAnInvalidOneKeepsTheLast) {
    M_LocationManager* m = CreateAndWait(kWeatherDone);
    ASSERT_EQ(m->CountryCode(), "KR");
    // The quotes inside the raw strings are part of the JSON, so 12, null and the array arrive as
    // other JSON types and not as text. The non-ASCII entry has two letters but more than two
    // bytes in UTF-8.
    for (const char* code : {R"("kr")", R"("K")", R"("KOR")", R"("K1")", R"("")", R"("../")",
                             R"("ÄB")", "12", "null", R"(["JP"])"}) {
        SCOPED_TRACE(code);
        // The position is valid in each body, so the run goes on to the weather and reaches
        // kWeatherDone although the code is refused. For the first entry the body is
        // {"countryCode":"kr","lat":1.5,"lon":2.5}.
        fixture.Lookup(std::string(R"({"countryCode":)") + code + R"(,"lat":1.5,"lon":2.5})");
        Run(m, kWeatherDone);
        EXPECT_EQ(m->CountryCode(), "KR");
        EXPECT_TRUE(Debug::CaptureContains("Ignored a country code"));
    }
    // A valid code still replaces the kept one after a row of refused ones.
    fixture.Lookup(R"({"countryCode":"JP","lat":35.68,"lon":139.69})");
    Run(m, kWeatherDone);
    EXPECT_EQ(m->CountryCode(), "JP");
}

TEST_F(M_LocationManagerTest, WithoutAValidCodeTheCountryStaysUnset) {
    // Three letters are refused, while the whole-number coordinates are accepted, so the position
    // alone is enough for the weather query.
    fixture.Lookup(R"({"countryCode":"XYZ","city":"Nowhere","lat":10,"lon":20})");
    M_LocationManager* m = CreateAndWait(kWeatherDone);
    EXPECT_FALSE(m->HasCountryCode());
    EXPECT_EQ(M_LocationManager::CurrentCountryCode(), "");
    EXPECT_EQ(fixture.queries().size(), 1u) << "the weather does not need the country";
}

TEST_F(M_LocationManagerTest, NoWeatherQueryGoesOutWithoutAValidPosition) {
    struct Case {
        const char* name;
        const char* lookup;
    };
    // The numeric cases lie just past the limits of 90 and 180 degrees. The text latitude would
    // add a parameter of its own to the query address if it were pasted in, so text is refused
    // even where it starts like a number. One coordinate without the other counts as no position.
    const Case cases[] = {
        {"no position", R"({"countryCode":"KR"})"},
        {"latitude out of range", R"({"countryCode":"KR","lat":91,"lon":10})"},
        {"longitude out of range", R"({"countryCode":"KR","lat":10,"lon":-180.5})"},
        {"text coordinates", R"({"countryCode":"KR","lat":"37.5&q=x","lon":"126"})"},
        {"half a position", R"({"countryCode":"KR","lat":37.5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager keeps what it learned, so each case gets a new one. On the first pass there is
        // none to remove.
        engine::GameObject* old = engine::GameObject::Find("LocationManager");
        if (old)
            engine::DestroyImmediate(old);
        fixture.Lookup(c.lookup);
        M_LocationManager* m = CreateAndWait(kNoPosition);
        // The fixture is shared by the cases, so an empty list here also covers the ones before.
        EXPECT_TRUE(fixture.queries().empty());
        EXPECT_FALSE(m->HasCoordinates());
        EXPECT_EQ(m->GetWeatherType(), WeatherType::Clear) << "as the scene set it";
    }
}

TEST_F(M_LocationManagerTest, AFailedOrUnreadableLookupEndsTheRunWithoutCallingBack) {
    // Starting and stopping a server yields a well-formed address where nothing listens any more,
    // which gives a transport error without leaving the machine.
    testsupport::LoopbackServer closed;
    closed.Start();
    const std::string closedHost = closed.Url("");
    closed.Stop();

    // A good run first, so that there is a country to keep and a query count to compare with.
    M_LocationManager* m = CreateAndWait(kWeatherDone);
    ASSERT_EQ(m->CountryCode(), "KR");
    const std::size_t queries = fixture.queries().size();
    struct Case {
        const char* name;
        std::string host;
        std::string body;
        int status;
        const char* marker;
    };
    // The 429 answer carries a complete lookup for JP, so a run that ignored the status would
    // change the country and send a query. The array holds the same words but is not an object. An
    // empty host ends with the same log line as a refused connection.
    const Case cases[] = {
        {"transport error", closedHost, "{}", 200, kNetworkError},
        {"no host set", "", "{}", 200, kNetworkError},
        {"HTTP error status", fixture.Host(), R"({"countryCode":"JP","lat":1,"lon":2})", 429,
         "HTTP status 429"},
        {"not a JSON object", fixture.Host(), R"(["countryCode","JP"])", 200, kNotJson},
        {"not JSON", fixture.Host(), "<html>", 200, kNotJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The weather host stays reachable, so a query sent by mistake would be recorded and
        // counted.
        UseHosts(c.host, fixture.Host());
        fixture.Lookup(c.body, c.status);
        int called = 0;
        Run(m, c.marker, [&] { ++called; });
        EXPECT_EQ(called, 0);
        EXPECT_EQ(fixture.queries().size(), queries) << "no weather query after a failed lookup";
        EXPECT_EQ(m->CountryCode(), "KR");
    }
}

TEST_F(M_LocationManagerTest, TheWeatherAnswerMapsToWeatherAndSkyTypes) {
    struct Case {
        std::string main;
        int hour;
        WeatherType weather;
        SkyType sky;
    };
    // The hours sit on the borders: Day runs from 5 to 15, Sunset from 16 to 18 and Night from 19
    // through midnight to 4. Haze, Fog and the lower-case "clear" fall through to Cloudy, so names
    // are matched by exact case.
    const Case cases[] = {
        {"Clear", 16, WeatherType::Clear, SkyType::Sunset},
        {"Snow", 5, WeatherType::Snow, SkyType::Day},
        {"Rain", 15, WeatherType::Rainy, SkyType::Day},
        {"Drizzle", 18, WeatherType::Rainy, SkyType::Sunset},
        {"Thunderstorm", 19, WeatherType::Thunder, SkyType::Night},
        {"Clouds", 0, WeatherType::Cloudy, SkyType::Night},
        {"Haze", 4, WeatherType::Cloudy, SkyType::Night},
        {"Fog", 23, WeatherType::Cloudy, SkyType::Night},
        {"clear", 12, WeatherType::Cloudy, SkyType::Day},
    };
    // With no host the run started by the creation fails as a network error, and no answer of its
    // own can overwrite what the test parses.
    UseHosts("", "");
    M_LocationManager* m = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main + " at " + std::to_string(c.hour));
        deviceNow = At(2021, 6, 1, c.hour, 0, 0);
        // Starts from a type other than the expected one, so the check proves that parsing set it:
        // Snow starts from Clear, the others from Snow.
        m->SetWeatherType(WeatherType::Snow == c.weather ? WeatherType::Clear : WeatherType::Snow);
        ASSERT_TRUE(m->ParsingWeatherData(R"({"weather":[{"id":7.9,"main":")" + c.main +
                                          R"(","description":"d"}]})"));
        EXPECT_EQ(m->GetWeatherType(), c.weather);
        EXPECT_EQ(m->GetSkyType(), c.sky);
        EXPECT_EQ(m->WeatherId(), 7) << "the number cut to a whole one";
    }
    // Without "main" the weather type stays; without "weather" nothing changes at all.
    m->SetWeatherType(WeatherType::Thunder);
    EXPECT_TRUE(m->ParsingWeatherData(R"({"weather":[{"description":"odd"}]})"));
    EXPECT_EQ(m->GetWeatherType(), WeatherType::Thunder);
    EXPECT_EQ(m->WeatherDescription(), "odd");
    // The result tells whether the text was a JSON object, not whether it held weather. A
    // service's error object therefore returns true and leaves the fields alone, while the array
    // returns false.
    EXPECT_TRUE(m->ParsingWeatherData(R"({"cod":401,"message":"Invalid API key"})"));
    EXPECT_EQ(m->WeatherDescription(), "odd");
    EXPECT_FALSE(m->ParsingWeatherData("[1,2]"));
}

TEST_F(M_LocationManagerTest, NotFollowingTheWeatherStillReadsTheDescription) {
    UseHosts("", "");
    M_LocationManager* m = Create(false);
    m->SetWeatherType(WeatherType::Snow);
    m->SetSkyType(SkyType::Night);
    // At 10:00 a following manager would turn to Day and Clear. Both differ from the Snow and
    // Night set above, so an unwanted change would show.
    deviceNow = At(2021, 6, 1, 10, 0, 0);
    ASSERT_TRUE(m->ParsingWeatherData(
        R"({"weather":[{"id":800,"main":"Clear","description":"clear sky"}]})"));
    EXPECT_EQ(m->WeatherDescription(), "clear sky");
    EXPECT_EQ(m->WeatherId(), 800);
    EXPECT_EQ(m->GetWeatherType(), WeatherType::Snow);
    EXPECT_EQ(m->GetSkyType(), SkyType::Night);
}

TEST_F(M_LocationManagerTest, ColourTablesTakeTheLaterRecordAndColourTheMaterials) {
    UseHosts("", "");
    engine::GameObject* go = engine::GameObject::Create("LocationManager");
    go->SetActive(false);
    auto* m = go->AddComponent<M_LocationManager>();
    const engine::Color red = engine::Color::red(), blue = engine::Color::blue();
    // Two records for the same weather: the later one wins, which gives blue as the first colour
    // and "Weather_Rainy" as the icon.
    m->weatherSkyBoxColors_Night = {
        {WeatherType::Rainy, red, red, "first"},
        {WeatherType::Rainy, blue, red, "Weather_Rainy"},
    };
    // The three colours go to pairs of shader properties: red to _F and _D, blue to _L and _R,
    // green to _T and _B. Black is the shadow colour and is read through GetShadowColor.
    m->weatherRoomMaterialColors_Night = {
        {WeatherType::Rainy, red, blue, engine::Color::green(), engine::Color::black()},
    };
    m->skyBox = std::make_shared<engine::Material>("Sky");
    m->roomMaterial = std::make_shared<engine::Material>("Room");
    // Lists and materials are set before activation, in the same order as in Create.
    go->SetActive(true);

    m->SetSkyType(SkyType::Night);
    m->SetWeatherType(WeatherType::Rainy);
    EXPECT_EQ(m->GetWeatherIcon(), "Weather_Rainy");
    EXPECT_EQ(m->GetSkyBoxColor(SkyType::Night, WeatherType::Rainy).color1, blue);
    m->SetMaterialColors();
    EXPECT_EQ(m->skyBox->GetColor("_Color1"), blue);
    EXPECT_EQ(m->skyBox->GetColor("_Color2"), red);
    const auto* room = m->roomMaterial.get();
    EXPECT_EQ(room->GetColor("_Color1_F"), red);
    EXPECT_EQ(room->GetColor("_Color1_D"), red);
    EXPECT_EQ(room->GetColor("_Color1_L"), blue);
    EXPECT_EQ(room->GetColor("_Color1_R"), blue);
    EXPECT_EQ(room->GetColor("_Color1_T"), engine::Color::green());
    EXPECT_EQ(room->GetColor("_Color1_B"), engine::Color::green());
    EXPECT_EQ(m->GetShadowColor(), engine::Color::black());

    // A pair the scene's lists lack takes the game's own colours.
    const WeatherSkyBoxColor missing = m->GetSkyBoxColor(SkyType::Day, WeatherType::Snow);
    // Index 4 is Snow, because the default lists are ordered by the value of WeatherType.
    const WeatherSkyBoxColor expected = DefaultWeatherColors::SkyBox(SkyType::Day)[4];
    EXPECT_EQ(missing.weatherType, WeatherType::Snow);
    EXPECT_EQ(missing.color1, expected.color1);
    EXPECT_EQ(missing.weatherIcon, "Weather_Snow");
    // The Sunset list was left empty here, so the fallback also covers a sky without a single
    // record.
    EXPECT_EQ(m->GetRoomMaterialColor(SkyType::Sunset, WeatherType::Clear).shadowColor,
              DefaultWeatherColors::RoomMaterial(SkyType::Sunset)[0].shadowColor);
    // The Night list held two records of one type; the table still ends with one for each of the
    // five weather types.
    EXPECT_EQ(m->skyBoxTable().at(SkyType::Night).size(), 5u);
}

// Guards the order that lets a default list be indexed by weather type. The size checks are fatal
// because the loop reads five entries from both lists.
TEST(DefaultWeatherColorsTest, EveryPairHasItsOwnRecordAndIcon) {
    for (SkyType sky : {SkyType::Day, SkyType::Sunset, SkyType::Night}) {
        const auto skies = DefaultWeatherColors::SkyBox(sky);
        const auto rooms = DefaultWeatherColors::RoomMaterial(sky);
        ASSERT_EQ(skies.size(), 5u);
        ASSERT_EQ(rooms.size(), 5u);
        for (int w = 0; w < 5; ++w) {
            EXPECT_EQ(static_cast<int>(skies[w].weatherType), w);
            EXPECT_EQ(static_cast<int>(rooms[w].weatherType), w);
            EXPECT_EQ(skies[w].weatherIcon,
                      "Weather_" + std::string(WeatherTypeName(skies[w].weatherType)));
        }
    }
}

} // namespace
