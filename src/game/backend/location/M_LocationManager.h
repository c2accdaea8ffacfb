#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "game/backend/location/WeatherColors.h"
#include "game/backend/location/WeatherType.h"
#include "game/core/L_Singletone.h"

namespace http {
class Client;
}

// The device's country and rough position (from an IP-geolocation service) and the weather
// there (from a current-weather service), mapped to the game's weather and sky types, with the
// sky and room colour tables of each pair.
//
// What comes from the two services is checked before it is kept: a country code only as two
// letters A to Z, coordinates only as a pair of numbers in range, names only as short texts
// without control characters. Nothing is asked of the weather service before coordinates are
// known, and neither answer is written to the log whole.
class M_LocationManager : public L_Singletone<M_LocationManager> {
public:
    using Callback = std::function<void()>;
    using ResultCallbackType = std::function<void(const std::string&)>;
    template <class Record>
    using WeatherTable =
        std::unordered_map<WeatherType, Record, WeatherTypeComparer, WeatherTypeComparer>;
    template <class Record>
    using SkyTable =
        std::unordered_map<SkyType, WeatherTable<Record>, SkyTypeComparer, SkyTypeComparer>;

    M_LocationManager();
    ~M_LocationManager() override;

    // Scene data: one record per weather type for each time of day (a later record of the
    // same weather type wins), read when the manager is created; a pair they lack takes the
    // game's own colours (DefaultWeatherColors).
    std::vector<WeatherSkyBoxColor> weatherSkyBoxColors_Day;
    std::vector<WeatherSkyBoxColor> weatherSkyBoxColors_Sunset;
    std::vector<WeatherSkyBoxColor> weatherSkyBoxColors_Night;
    std::vector<WeatherRoomMaterialColor> weatherRoomMaterialColors_Day;
    std::vector<WeatherRoomMaterialColor> weatherRoomMaterialColors_Sunset;
    std::vector<WeatherRoomMaterialColor> weatherRoomMaterialColors_Night;
    // The sky and the room walls of every scene: made when the manager is created (unless
    // set before) in the colours of the pair in force.
    engine::MaterialPtr skyBox;
    engine::MaterialPtr roomMaterial;
    // Whether a weather answer may change the weather and sky types.
    bool isFollowLocationWeather = true;

    // Empty until a lookup has answered with a valid value.
    const std::string& CountryCode() const { return countryCode; }
    const std::string& CountryName() const { return countryName; }
    const std::string& CityName() const { return cityName; }
    double CoordinateLat() const { return coordinateLat; }
    double CoordinateLon() const { return coordinateLon; }
    bool HasCountryCode() const { return !countryCode.empty(); }
    bool HasCoordinates() const { return hasCoordinates_; }
    const std::string& WeatherDescription() const { return weatherDescription; }
    int WeatherId() const { return weatherId; }
    ::WeatherType GetWeatherType() const { return weatherType; }
    void SetWeatherType(::WeatherType type) { weatherType = type; }
    ::SkyType GetSkyType() const { return skyType; }
    // Whether a weather answer has come since the manager was created; until then the pair is
    // Clear at the sky time of the device's hour then.
    bool HasWeatherAnswer() const { return hasWeatherAnswer_; }
    void SetSkyType(::SkyType type) { skyType = type; }

    // Asks the country lookup, then the weather for the coordinates held; `callback` (may be
    // empty) runs on the main thread once the weather answer has been applied. A failed step
    // ends the run without calling back.
    void UpdateWeather(Callback callback);

    // The records of a pair (a value outside the enums gives a plain record of white colours,
    // a black shadow and no icon).
    WeatherSkyBoxColor GetSkyBoxColor(::SkyType sky, ::WeatherType weather) const;
    WeatherRoomMaterialColor GetRoomMaterialColor(::SkyType sky, ::WeatherType weather) const;
    // The records of the current sky and weather type.
    WeatherSkyBoxColor GetSkyBoxColor() const { return GetSkyBoxColor(skyType, weatherType); }
    WeatherRoomMaterialColor GetRoomMaterialColor() const {
        return GetRoomMaterialColor(skyType, weatherType);
    }
    engine::Color GetShadowColor() const { return GetRoomMaterialColor().shadowColor; }
    std::string GetWeatherIcon() const { return GetSkyBoxColor().weatherIcon; }

    // The step routine of one GET of `url` (see HttpGetRoutine).
    engine::Routine GetHttp(std::string url, ResultCallbackType resultCallback,
                            Callback successCallBack, Callback failedCallBack);

    // Read an answer into the fields; false when it is not a JSON object (nothing changes).
    bool ParsingLocationData(const std::string& targetString);
    bool ParsingWeatherData(const std::string& targetString);

    // Colour the sky and room materials from the current records.
    void ChangeSkyBoxColor();
    void ChangeRoomMaterialColor();
    void SetMaterialColors();
    void UpdateMaterialColors() {}

    const SkyTable<WeatherSkyBoxColor>& skyBoxTable() const { return skyBoxTable_; }
    const SkyTable<WeatherRoomMaterialColor>& roomMaterialTable() const {
        return roomMaterialTable_;
    }

    // Two ASCII capitals A to Z.
    static bool IsValidCountryCode(std::string_view code);
    // The registered manager's country code; empty without a manager or a valid code.
    static std::string CurrentCountryCode();
    // The weather service's "main" condition as the game's weather type.
    static ::WeatherType WeatherTypeForMain(std::string_view main);
    // The device's local hour (0 to 23) as a sky type.
    static ::SkyType SkyTypeForHour(int hour);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    http::Client* Client();
    void BuildTables();
    void OnCountryAnswer(const std::string& text, const Callback& callback);
    void OnWeatherAnswer(const std::string& text, const Callback& callback);

    std::unique_ptr<http::Client> client_;
    SkyTable<WeatherSkyBoxColor> skyBoxTable_;
    SkyTable<WeatherRoomMaterialColor> roomMaterialTable_;

    std::string countryCode;
    std::string countryName;
    std::string cityName;
    double coordinateLat = 0;
    double coordinateLon = 0;
    bool hasCoordinates_ = false;
    std::string weatherDescription;
    int weatherId = 0;
    bool hasWeatherAnswer_ = false;
    ::WeatherType weatherType = ::WeatherType::Clear;
    ::SkyType skyType = ::SkyType::Day;
};
