/*
 * Looks up the player's country and position, asks for the weather there, and turns the answer
 * into a weather type and a sky type that select colour records. Awake builds the colour tables,
 * colours the materials and registers the location reader before it starts the first lookup.
 * UpdateWeather then chains two requests: the country answer fills the location fields, and the
 * weather URL is built from those fields through the reader. A step that fails ends the chain and
 * leaves earlier values in place. New types do not recolour anything by themselves; that takes a
 * call to SetMaterialColors or one of its two parts.
 */
#include "game/backend/location/M_LocationManager.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/services/Application.h"
#include "game/backend/CutToInt.h"
#include "game/backend/clock/DeviceClock.h"
#include "game/backend/clock/HttpGetRoutine.h"
#include "game/core/VarList.h"
#include "services/http/Client.h"

namespace {

using Json = nlohmann::json;

// Names longer than this are not a country or a city.
constexpr std::size_t kMaxNameBytes = 128;
// What of a weather description reaches the log.
constexpr std::size_t kMaxLoggedBytes = 80;

bool IsCleanName(const std::string& text) {
    if (text.empty() || text.size() > kMaxNameBytes)
        return false;
    // The bytes are read as unsigned because, where char is signed, the bytes of non-ASCII UTF-8
    // letters would be negative and count as control characters. Names such as "São Paulo" pass.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// A text from outside made fit for one log line.
std::string ForLog(std::string_view text) {
    // A line break in the text becomes '?', so outside text cannot start a new log line. Texts
    // shorter than the limit are taken whole.
    std::string out;
    for (unsigned char c : text.substr(0, kMaxLoggedBytes))
        out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    return out;
}

// `out` is written only on success. The limits themselves are allowed: with a limit of 90, the
// value 90.0 passes and 90.1 is refused.
bool ReadCoordinate(const Json& doc, const char* key, double limit, double& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number())
        return false;
    const double value = it->get<double>();
    // The finite test is needed for NaN, which would pass both range comparisons because each of
    // them is false for it.
    if (!std::isfinite(value) || value < -limit || value > limit)
        return false;
    out = value;
    return true;
}

template <class Record>
void FillTable(M_LocationManager::WeatherTable<Record>& table, const std::vector<Record>& list) {
    // Assignment lets a later record replace an earlier one of the same weather type.
    for (const Record& record : list)
        table[record.weatherType] = record;
}

} // namespace

// Both are defined here and not in the header because the unique_ptr to http::Client needs the
// complete type, which the header only declares.
M_LocationManager::M_LocationManager() = default;
M_LocationManager::~M_LocationManager() = default;

// The order matters: the colours need the tables, the sky type and the materials, and the first
// lookup needs the reader for its weather URL. At 17 o'clock the room and sky start in the colours
// of Sunset and Clear.
void M_LocationManager::Awake() {
    if (!AwakeSingleton())
        return;
    BuildTables();
    skyType = SkyTypeForHour(DeviceClock::Now().Hour());
    if (!skyBox)
        skyBox = std::make_shared<engine::Material>("SkyBox");
    if (!roomMaterial)
        roomMaterial = std::make_shared<engine::Material>("RoomMaterial");
    SetMaterialColors();
    // The tuning table builds the weather queries from what this manager holds.
    VarList::SetLocationReader([] {
        // The lambda captures nothing and finds the manager on each call, so it holds no pointer
        // to a destroyed one. Without a manager it returns a default location.
        VarList::Location location;
        if (const M_LocationManager* manager = Instance()) {
            location.latitude = manager->coordinateLat;
            location.longitude = manager->coordinateLon;
            location.cityName = manager->cityName;
        }
        return location;
    });
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Application::SetTargetFrameRate(60);
    UpdateWeather(nullptr);
}

void M_LocationManager::OnDestroy() {
    // An instance that is not the registered one must not remove the reader that the registered
    // one installed.
    if (Instance() == this)
        VarList::SetLocationReader(nullptr);
    // Drops the requests in flight and closes the client's connections now.
    client_.reset();
}

// Scene records go in first and the defaults only fill gaps, since try_emplace does nothing when
// the key exists. If the Day list holds Clear twice and no Snow, the second Clear is kept and Snow
// comes from the defaults. Clearing first lets the tables be rebuilt without old records.
void M_LocationManager::BuildTables() {
    skyBoxTable_.clear();
    roomMaterialTable_.clear();
    const std::pair<SkyType, const std::vector<WeatherSkyBoxColor>*> skies[] = {
        {SkyType::Day, &weatherSkyBoxColors_Day},
        {SkyType::Sunset, &weatherSkyBoxColors_Sunset},
        {SkyType::Night, &weatherSkyBoxColors_Night}};
    const std::pair<SkyType, const std::vector<WeatherRoomMaterialColor>*> rooms[] = {
        {SkyType::Day, &weatherRoomMaterialColors_Day},
        {SkyType::Sunset, &weatherRoomMaterialColors_Sunset},
        {SkyType::Night, &weatherRoomMaterialColors_Night}};
    // A pair the scene's lists lack takes the game's own colours, so every pair has a record.
    for (const auto& [sky, list] : skies) {
        FillTable(skyBoxTable_[sky], *list);
        for (const WeatherSkyBoxColor& record : DefaultWeatherColors::SkyBox(sky))
            skyBoxTable_[sky].try_emplace(record.weatherType, record);
    }
    for (const auto& [sky, list] : rooms) {
        FillTable(roomMaterialTable_[sky], *list);
        for (const WeatherRoomMaterialColor& record : DefaultWeatherColors::RoomMaterial(sky))
            roomMaterialTable_[sky].try_emplace(record.weatherType, record);
    }
}

// Created on first use and owned by client_; the pointer handed out is valid until OnDestroy
// resets it.
http::Client* M_LocationManager::Client() {
    if (!client_)
        client_ = std::make_unique<http::Client>();
    return client_.get();
}

engine::Routine M_LocationManager::GetHttp(std::string url, ResultCallbackType resultCallback,
                                           Callback successCallBack, Callback failedCallBack) {
    return HttpGetRoutine(Client(), std::move(url), std::move(resultCallback),
                          std::move(successCallBack), std::move(failedCallBack));
}

// Both plain callbacks are null, so a failed request has nothing to run and `callback` is not
// called. The callback is copied into the lambda because it must last until the second answer.
void M_LocationManager::UpdateWeather(Callback callback) {
    StartCoroutine(GetHttp(
        VarList::GetCountryInfoUrl(),
        [this, callback](const std::string& text) { OnCountryAnswer(text, callback); }, nullptr,
        nullptr));
}

void M_LocationManager::OnCountryAnswer(const std::string& text, const Callback& callback) {
    const bool parsed = ParsingLocationData(text);
    // The answer names where the player is: only what the game keeps public goes to the log.
    Debug::Log(std::string("contry data is \n") +
               (parsed ? "countryCode: " + (countryCode.empty() ? "(none)" : countryCode)
                       : "not a JSON object"));
    if (!parsed)
        return;
    // This tests the position held, not the one in this answer. If the answer had no valid
    // position but an earlier one did, the weather is asked for the earlier place.
    if (!hasCoordinates_) {
        Debug::Log("No coordinates are known yet; the weather is not asked.");
        return;
    }
    // Built only after parsing, because the tuning table reads the position from this manager at
    // this moment.
    const std::string url = VarList::GetWeatherMapUrlCityCoordinateParameter();
    StartCoroutine(GetHttp(
        url, [this, callback](const std::string& answer) { OnWeatherAnswer(answer, callback); },
        nullptr, nullptr));
}

void M_LocationManager::OnWeatherAnswer(const std::string& text, const Callback& callback) {
    const bool parsed = ParsingWeatherData(text);
    Debug::Log(std::string("weather data is \n") +
               (parsed ? "id: " + std::to_string(weatherId) +
                             ", description: " + ForLog(weatherDescription)
                       : "not a JSON object"));
    if (!parsed)
        return;
    // Set for any answer that is a JSON object, even one without usable weather data or one whose
    // types are not being followed.
    hasWeatherAnswer_ = true;
    Debug::Log(std::string(SkyTypeName(skyType)) + " " + std::string(WeatherTypeName(weatherType)));
    if (callback)
        callback();
}

bool M_LocationManager::ParsingLocationData(const std::string& targetString) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const Json doc = Json::parse(targetString, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;

    // Each field is judged on its own: a missing or refused value keeps what an earlier answer
    // stored and does not stop the others.
    if (auto it = doc.find("country"); it != doc.end() && it->is_string()) {
        const std::string value = it->get<std::string>();
        if (IsCleanName(value))
            countryName = value;
    }
    if (auto it = doc.find("countryCode"); it != doc.end()) {
        // A value that is not a string becomes an empty one, which fails the check and is logged
        // like any other bad code. "KR" is kept; "kr" and "KOR" are ignored.
        const std::string value = it->is_string() ? it->get<std::string>() : std::string();
        if (IsValidCountryCode(value))
            countryCode = value;
        else
            Debug::Log("Ignored a country code that is not two letters A to Z.");
    }
    if (auto it = doc.find("city"); it != doc.end() && it->is_string()) {
        const std::string value = it->get<std::string>();
        if (IsCleanName(value))
            cityName = value;
    }
    // The position is kept only as a whole: half of a new one with half of an old one is
    // nowhere.
    double lat = 0, lon = 0;
    // One coordinate alone enters the branch, fails the pair test and is logged. An answer with
    // neither is passed over silently.
    const bool hasLat = doc.contains("lat"), hasLon = doc.contains("lon");
    if (hasLat || hasLon) {
        // Both values are read into locals first, so a bad longitude cannot leave a new latitude
        // behind.
        if (ReadCoordinate(doc, "lat", 90.0, lat) && ReadCoordinate(doc, "lon", 180.0, lon)) {
            coordinateLat = lat;
            coordinateLon = lon;
            hasCoordinates_ = true;
        } else {
            Debug::Log("Ignored a position that is not a latitude and longitude in range.");
        }
    }
    return true;
}

bool M_LocationManager::ParsingWeatherData(const std::string& targetString) {
    const Json doc = Json::parse(targetString, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;
    const auto weather = doc.find("weather");
    // An object without a usable first entry still returns true: the answer counts as received,
    // but the fields stay as they were.
    if (weather == doc.end() || !weather->is_array() || weather->empty() ||
        !(*weather)[0].is_object())
        return true;
    const Json& first = (*weather)[0];

    if (auto it = first.find("description"); it != first.end() && it->is_string())
        weatherDescription = it->get<std::string>();
    if (auto it = first.find("id"); it != first.end() && it->is_number())
        weatherId = CutToInt(it->get<double>());

    // With following switched off, the description and id are still updated, while the weather and
    // sky types keep the values set by other code.
    if (!isFollowLocationWeather)
        return true;
    if (auto it = first.find("main"); it != first.end() && it->is_string())
        weatherType = WeatherTypeForMain(it->get<std::string>());
    // The time of day comes from the device's clock, not from the answer, and is refreshed even
    // when "main" is missing.
    skyType = SkyTypeForHour(DeviceClock::Now().Hour());
    return true;
}

WeatherSkyBoxColor M_LocationManager::GetSkyBoxColor(::SkyType sky, ::WeatherType weather) const {
    // Uses find because operator[] would insert an empty entry and is not available in a const
    // method.
    if (auto bySky = skyBoxTable_.find(sky); bySky != skyBoxTable_.end())
        if (auto it = bySky->second.find(weather); it != bySky->second.end())
            return it->second;
    WeatherSkyBoxColor fallback;
    fallback.weatherType = weather;
    return fallback;
}

WeatherRoomMaterialColor M_LocationManager::GetRoomMaterialColor(::SkyType sky,
                                                                 ::WeatherType weather) const {
    if (auto bySky = roomMaterialTable_.find(sky); bySky != roomMaterialTable_.end())
        if (auto it = bySky->second.find(weather); it != bySky->second.end())
            return it->second;
    WeatherRoomMaterialColor fallback;
    fallback.weatherType = weather;
    return fallback;
}

void M_LocationManager::ChangeSkyBoxColor() {
    if (!skyBox)
        return;
    const WeatherSkyBoxColor record = GetSkyBoxColor();
    skyBox->SetColor("_Color1", record.color1);
    skyBox->SetColor("_Color2", record.color2);
}

// The record's three face colours fill six material properties, two each. Its shadow colour is not
// written here; callers read it through GetShadowColor.
void M_LocationManager::ChangeRoomMaterialColor() {
    if (!roomMaterial)
        return;
    const WeatherRoomMaterialColor record = GetRoomMaterialColor();
    roomMaterial->SetColor("_Color1_F", record.frontColor1);
    roomMaterial->SetColor("_Color1_B", record.topColor1);
    roomMaterial->SetColor("_Color1_L", record.leftColor1);
    roomMaterial->SetColor("_Color1_R", record.leftColor1);
    roomMaterial->SetColor("_Color1_T", record.topColor1);
    roomMaterial->SetColor("_Color1_D", record.frontColor1);
}

void M_LocationManager::SetMaterialColors() {
    ChangeRoomMaterialColor();
    ChangeSkyBoxColor();
}

bool M_LocationManager::IsValidCountryCode(std::string_view code) {
    // The size is tested first, so the two index reads stay inside the view.
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

std::string M_LocationManager::CurrentCountryCode() {
    const M_LocationManager* manager = Instance();
    return manager ? manager->CountryCode() : std::string();
}

::WeatherType M_LocationManager::WeatherTypeForMain(std::string_view main) {
    // The match is exact and case-sensitive. Whatever is not listed, such as "Clouds", "Mist" or
    // an empty text, gives Cloudy.
    if (main == "Clear")
        return ::WeatherType::Clear;
    if (main == "Snow")
        return ::WeatherType::Snow;
    if (main == "Rain" || main == "Drizzle")
        return ::WeatherType::Rainy;
    if (main == "Thunderstorm")
        return ::WeatherType::Thunder;
    return ::WeatherType::Cloudy;
}

::SkyType M_LocationManager::SkyTypeForHour(int hour) {
    // Both ends of each range count: 5 and 15 are Day, 16 and 18 are Sunset, and 19 through 4 are
    // Night.
    if (hour >= 5 && hour <= 15)
        return ::SkyType::Day;
    if (hour >= 16 && hour <= 18)
        return ::SkyType::Sunset;
    return ::SkyType::Night;
}
