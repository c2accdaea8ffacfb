#include "game/core/VarList.h"

#include <mutex>

#include "engine/services/Settings.h"

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

VarList::Endpoints& Current() {
    static VarList::Endpoints endpoints;
    return endpoints;
}

std::string Join(const std::string& host, const char* path) {
    if (host.empty())
        return {};
    std::string base = host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path;
}

} // namespace

void VarList::SetEndpoints(Endpoints endpoints) {
    std::lock_guard lock(Mutex());
    Current() = std::move(endpoints);
}

void VarList::ApplySettings(const engine::Settings& settings) {
    SetEndpoints({settings.IpLookupHost(), settings.BackendUrl(), settings.WeatherHost(),
                  settings.WeatherApiKey()});
}

std::string VarList::GetCountryInfoUrl() {
    std::lock_guard lock(Mutex());
    return Join(Current().countryInfoHost, "/json");
}

std::string VarList::GetTimeUrl() {
    std::lock_guard lock(Mutex());
    return Join(Current().timeHost, "/time");
}

std::string VarList::OpenWeatherMapUrl() {
    std::lock_guard lock(Mutex());
    return Join(Current().weatherHost, "/data/2.5/weather");
}

std::string VarList::OpenWeatherMapApiKey() {
    std::lock_guard lock(Mutex());
    return Current().weatherApiKey;
}
