#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the settings come from, lowest precedence first.
struct SettingsSources {
    // The defaults (data/settings.json). Every setting must appear here: it fixes the names
    // and the types the other sources may use.
    std::filesystem::path defaultsFile;
    // The file given as "--settings FILE": a JSON object with any subset of the defaults' keys.
    std::optional<std::filesystem::path> overrideFile;
    // Variables of the environment. POPTOWER_SETTING_<PATH> sets the setting at PATH, whose
    // segments are separated by "_" and matched without regard to case (setting names hold no
    // "_"): POPTOWER_SETTING_MARKETING_GAMEID sets marketing.gameId. The value is read as the
    // default's type (text, integer, number, or true/false/1/0). POPTOWER_BACKEND_URL is a
    // shortcut for backend.url; the long form wins when both are given.
    std::map<std::string, std::string> environment;

    // The sources of a normal start: defaults from the resource folder, the file named on the
    // command line, the process environment. Fails on a "--settings" without a file name.
    static std::optional<SettingsSources> FromProcess(int argc, const char* const* argv,
                                                      std::string* error);
};

// The merged settings, read-only once loaded. Values of secret settings (names holding "key",
// "password", "secret" or "token") appear in no error message and are masked by Redacted().
class Settings {
public:
    // Defaults, then the override file, then the environment. A missing or malformed file, an
    // unknown setting or a value of the wrong type fails with a message naming the file (or the
    // variable) and the setting, never its value.
    static std::optional<Settings> Load(const SettingsSources& sources, std::string* error);
    // The defaults file alone, for tools and tests.
    static std::optional<Settings> FromJson(const nlohmann::json& tree, std::string* error);

    bool Has(std::string_view path) const;
    std::string GetString(std::string_view path, std::string_view defaultValue = {}) const;
    long long GetInt(std::string_view path, long long defaultValue = 0) const;
    double GetDouble(std::string_view path, double defaultValue = 0.0) const;
    bool GetBool(std::string_view path, bool defaultValue = false) const;

    static bool IsSecret(std::string_view path);
    // The whole tree with each non-empty secret replaced by "<set>", fit for a log.
    nlohmann::json Redacted() const;
    const nlohmann::json& Tree() const { return tree_; }

    // Empty backend URL: start the embedded server.
    std::string BackendUrl() const { return GetString("backend.url"); }
    std::string ServerTimeZone() const { return GetString("server.timeZone", "UTC"); }
    // Empty: the platform's default folder (DefaultPersistentDataFolder).
    std::string DataFolder() const { return GetString("dataFolder"); }
    std::string IpLookupHost() const { return GetString("location.host"); }
    std::string WeatherHost() const { return GetString("weather.host"); }
    std::string WeatherApiKey() const { return GetString("weather.apiKey"); }
    std::string MarketingHost() const { return GetString("marketing.host"); }
    // -1: unset.
    int MarketingGameId() const { return static_cast<int>(GetInt("marketing.gameId", -1)); }
    std::string RewardedAdUnitId() const { return GetString("ads.rewardedUnitId"); }
    std::string StorePageUrl() const { return GetString("links.store"); }
    std::string FacebookUrl() const { return GetString("links.facebook"); }
    std::string YoutubeUrl() const { return GetString("links.youtube"); }
    std::string InstagramUrl() const { return GetString("links.instagram"); }
    std::string PrivacyPolicyUrl() const { return GetString("links.privacyPolicy"); }
    std::string PlayGamesAccountId() const { return GetString("playGames.accountId"); }
    std::string PlayGamesSecretFile() const { return GetString("playGames.secretFile"); }
    std::string TestAccountEmail() const { return GetString("testAccount.email"); }
    std::string TestAccountPassword() const { return GetString("testAccount.password"); }

private:
    const nlohmann::json* Find(std::string_view path) const;

    nlohmann::json tree_ = nlohmann::json::object();
};

} // namespace engine
