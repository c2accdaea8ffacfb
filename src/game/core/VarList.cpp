/*
 * Builds the web addresses, player-record paths and weather requests anew at each call. The state
 * behind them is a set of endpoints, read and replaced under one mutex, and three installable
 * readers for VIP status, location and user id. A user path runs the uid reader, puts the id after
 * the users prefix and appends fixed segments. An empty id or host passes through the helpers as
 * an empty string, so callers get no half-built path or address.
 */
#include "game/core/VarList.h"

#include <charconv>
#include <mutex>

#include "engine/services/Settings.h"
#include "services/cloud/DataPath.h"

namespace {

// A function-local static is built on first use, so the getters also work while other files'
// globals are still being constructed. The mutex is not recursive: code that holds it must not
// call another getter that locks it.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

VarList::Endpoints& Current() {
    static VarList::Endpoints endpoints;
    return endpoints;
}

// Trailing slashes are dropped because the path brings its own: a host ending in "8080//" with the
// path "/time" gives an address ending in "8080/time".
std::string Join(const std::string& host, const char* path) {
    if (host.empty())
        return {};
    std::string base = host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path;
}

// An empty function means no reader is installed. Calling it would throw std::bad_function_call,
// so each use tests it first.
struct Readers {
    std::function<bool()> isActiveVip;
    std::function<VarList::Location()> location;
    std::function<std::string()> uid;
};

Readers& CurrentReaders() {
    static Readers readers;
    return readers;
}

// The user path, or nothing when nobody is signed in.
std::string UserPath(const char* segment) {
    // The id is read again at each call, so the path follows a change of user at once. For id "u1"
    // and segment "/name/" the result is "users/u1/name/".
    std::string base = VarList::FBDBUidPath();
    return base.empty() ? std::string() : base + segment;
}

std::string Under(const std::string& path, const char* segment) {
    return path.empty() ? std::string() : path + segment;
}

// Plain decimal text, shortest form that reads back the same, never with an exponent.
std::string Decimal(double value) {
    char text[64];
    // Fixed format can need more than 64 characters for huge magnitudes; to_chars then reports an
    // error and the text becomes "0". Coordinates of ordinary size fit: 0.00001 stays "0.00001",
    // where the default format would give "1e-05".
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

} // namespace

void VarList::SetEndpoints(Endpoints endpoints) {
    std::lock_guard lock(Mutex());
    Current() = std::move(endpoints);
}

void VarList::ApplySettings(const engine::Settings& settings) {
    // The order must match the fields of Endpoints: country, time, weather, key. All four are
    // replaced, so a time host set earlier is lost and the embedded server's address has to be set
    // after this call.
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

int VarList::maxHeartCount() {
    auto& reader = CurrentReaders().isActiveVip;
    return reader && reader() ? 7 : 5;
}

std::string VarList::GetUid() {
    auto& reader = CurrentReaders().uid;
    return reader ? reader() : std::string();
}

std::string VarList::FBDBUidPath() {
    std::string uid = GetUid();
    return uid.empty() ? std::string() : FBDBUserPath + uid;
}

std::string VarList::FBDBNamePath() {
    return UserPath("/name/");
}
std::string VarList::FBDBIsCompletedTutorialPath() {
    return UserPath("/isCompletedTutorial/");
}
std::string VarList::FBDBIsCompletedFirstMissionPath() {
    return UserPath("/isCompletedFirstMission/");
}
std::string VarList::FBDBIsActiveVip() {
    return UserPath("/isActiveVip/");
}
std::string VarList::FBDBestScorePath() {
    return UserPath("/bestScore/");
}
std::string VarList::FBDBGainedRewardScorePath() {
    return UserPath("/gainedRewardScore/");
}
std::string VarList::FBDBLastLoginPath() {
    return UserPath("/lastLogin/");
}
std::string VarList::FBDBAchievementPath() {
    return UserPath("/achievement/");
}
std::string VarList::FBDBHaveCoinPath() {
    return UserPath("/coin/");
}
std::string VarList::FBDBHaveGemPath() {
    return UserPath("/gem/");
}
std::string VarList::FBDBHaveHeartPath() {
    return UserPath("/heart/");
}
std::string VarList::FBDBHaveKeyPath() {
    return UserPath("/key/");
}
std::string VarList::FBDBCreatingHeartNowPath() {
    return UserPath("/creatingHeartNow/");
}
std::string VarList::FBDBCreateHeartCompleteTimePath() {
    return UserPath("/createHeartCompleteTime/");
}
std::string VarList::FBDBFreeHeartLastUpdatePath() {
    return UserPath("/freeHeartLastUpdate/");
}
std::string VarList::FBDBFreeHeartRemainCountPath() {
    return UserPath("/freeHeartRemainCount/");
}
std::string VarList::FBDBInventoryPath() {
    return UserPath("/inventory/");
}
std::string VarList::FBDBDailyAchievementPath() {
    return UserPath("/dailyAchievement/");
}
std::string VarList::FBDBDailyAchievementListPath() {
    // The parent path already ends in a slash, so id "u1" gives
    // "users/u1/dailyAchievement//list/".
    return Under(FBDBDailyAchievementPath(), "/list/");
}
std::string VarList::FBDBDailyAchievementIsRefeshPath() {
    return Under(FBDBDailyAchievementPath(), "/isRefresh/");
}
std::string VarList::FBDBDailyAchievementUpdateTimePath() {
    return Under(FBDBDailyAchievementPath(), "/updateTime/");
}
std::string VarList::FBDBGainedCountryRewardTimePath() {
    return UserPath("/gainedCountryRewardTime/");
}
std::string VarList::FBDBAddInGameItemsPath() {
    return UserPath("/addInGameItems/");
}
std::string VarList::FBDBTowerPath() {
    return UserPath("/building/");
}
std::string VarList::FBDBAlreadyCreatedGridPath() {
    return UserPath("/alreadyCreatedGrid/");
}
std::string VarList::FBDBDailySalePath() {
    return UserPath("/dailySale/");
}
std::string VarList::FBDBDailySaleListPath() {
    return Under(FBDBDailySalePath(), "/list/");
}
std::string VarList::FBDBDailySaleIsRefeshPath() {
    return Under(FBDBDailySalePath(), "/isRefresh/");
}
std::string VarList::FBDBDailySaleUpdateTimePath() {
    return Under(FBDBDailySalePath(), "/updateTime/");
}
std::string VarList::FBDBDailyProductPath() {
    return UserPath("/dailyProduct/");
}
std::string VarList::FBDBDailyProductTypePath() {
    return Under(FBDBDailyProductPath(), "/type/");
}
std::string VarList::FBDBDailyProductUpdateTimePath() {
    return Under(FBDBDailyProductPath(), "/updateTime/");
}
std::string VarList::FBDBDailyProductLastBuyPath() {
    return Under(FBDBDailyProductPath(), "/lastBuy/");
}
std::string VarList::FBDBDailyListUpdateTimePath() {
    return UserPath("/dailyListLastUpdateTime/");
}
std::string VarList::FBDBDailyAchievementRefreshTimePath() {
    return UserPath("/dailyAchievementRefreshTime/");
}

std::string VarList::FBDBRakingPath() {
    std::string uid = GetUid();
    // The std::string conversion is needed: the ranking path is a const char*, and two character
    // pointers cannot be joined with +.
    return uid.empty() ? std::string() : std::string(FBDBLoadRankingPath) + "/" + uid;
}

std::string VarList::GetWeatherMapUrlCityCoordinateParameter() {
    // Fetched first, so without a weather host the location reader is not run. The getter releases
    // the mutex when it returns, which lets OpenWeatherMapApiKey lock it again below.
    std::string url = OpenWeatherMapUrl();
    if (url.empty())
        return {};
    auto& reader = CurrentReaders().location;
    Location location = reader ? reader() : Location{};
    return url + "?lat=" + Decimal(location.latitude) + "&lon=" + Decimal(location.longitude) +
           "&appid=" + OpenWeatherMapApiKey();
}

std::string VarList::GetWeatherMapUrlCityNameParameter() {
    std::string url = OpenWeatherMapUrl();
    if (url.empty())
        return {};
    auto& reader = CurrentReaders().location;
    // One reader call supplies both numbers, so they belong to the same reading. Without a reader
    // the request asks for 0, 0.
    Location location = reader ? reader() : Location{};
    // The name is outside input: encoded, it cannot add or change query parameters.
    return url + "?q=" + cloud::datapath::PercentEncode(location.cityName) +
           "&appid=" + OpenWeatherMapApiKey();
}

void VarList::SetIsActiveVipReader(std::function<bool()> reader) {
    CurrentReaders().isActiveVip = std::move(reader);
}

void VarList::SetLocationReader(std::function<Location()> reader) {
    CurrentReaders().location = std::move(reader);
}

void VarList::SetUidReader(std::function<std::string()> reader) {
    CurrentReaders().uid = std::move(reader);
}
