/*
 * Checks how settings are merged, validated, read and shown. Load starts from the defaults file,
 * lays the override file over it and then the environment variables, with each value held to the
 * type its default has. Bad input gives an empty result and a message in the error string, which
 * the tests search for the cause. Most tests use a small defaults text written to a temporary
 * folder, while one loads the committed settings.json to check its content. FromJson skips the
 * files and builds settings straight from a tree.
 */
#include "engine/services/Settings.h"
#include "engine/services/DataFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {

using engine::Settings;
using engine::SettingsSources;

// Writes the text in binary mode, so line ends stay as given on every platform. The temporary
// stream is closed by the end of its statement, so the returned path can be loaded at once.
std::filesystem::path Write(const testsupport::TempDir& dir, const std::string& name,
                            const std::string& text) {
    auto file = dir.path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// A small defaults file of every kind of value, so the tests do not move with the real one.
const char* kDefaults = R"({
  "backend": {"url": ""},
  "marketing": {"host": "", "gameId": -1},
  "weather": {"apiKey": ""},
  "audio": {"volume": 0.5, "muted": false},
  "ads": {"rewardedUnitId": "0123456789abcdef0123456789ABCDEF"}
})";

// One row of the merge table: the sources to combine, the setting to look up as a JSON pointer,
// and the value it must end with. The JSON type of the expected value counts too, so 1.0 and 1 are
// different expectations.
struct PrecedenceCase {
    const char* name;
    const char* overrideFile; // null: none
    std::map<std::string, std::string> environment;
    const char* path;
    nlohmann::json expected;
};

class SettingsPrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

// Loads the defaults plus whatever the row supplies and looks up a single setting in the merged
// tree. The sources are filled in before Load, which reads them together.
TEST_P(SettingsPrecedence, LaterSourcesWin) {
    testsupport::TempDir dir;
    SettingsSources sources;
    sources.defaultsFile = Write(dir, "settings.json", kDefaults);
    if (GetParam().overrideFile != nullptr) {
        sources.overrideFile = Write(dir, "mine.json", GetParam().overrideFile);
    }
    sources.environment = GetParam().environment;
    std::string error;
    auto settings = Settings::Load(sources, &error);
    ASSERT_TRUE(settings) << error;
    // With a pointer, at() throws when the path is missing, so a lost setting fails the test
    // instead of comparing as null.
    auto found = settings->Tree().at(nlohmann::json::json_pointer(GetParam().path));
    EXPECT_EQ(found, GetParam().expected);
    // JSON numbers of different types can compare equal, so the type is checked separately. The
    // override {"volume": 1} must become the floating-point 1.0 of its default. Likewise the
    // parser reads 7 as unsigned, but the expected 7 is a signed int, so the loaded gameId has to
    // be signed as well.
    EXPECT_EQ(found.type(), GetParam().expected.type());
}

// In EnvironmentOverFile gameId starts at -1, the file makes it 7 and the variable makes it 42.
// Variable text takes the type of the default it replaces: "0.25" becomes a number and "TRUE" a
// bool, while a host stays text. A shortcut such as POPTOWER_BACKEND_URL beats the file but loses
// to the long POPTOWER_SETTING_ form. FileLeavesSiblings shows that groups are merged, not
// replaced: setting gameId keeps host.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsPrecedence,
    ::testing::Values(
        PrecedenceCase{"DefaultsAlone", nullptr, {}, "/marketing/gameId", -1},
        PrecedenceCase{
            "FileOverDefaults", R"({"marketing": {"gameId": 7}})", {}, "/marketing/gameId", 7},
        PrecedenceCase{
            "FileLeavesSiblings", R"({"marketing": {"gameId": 7}})", {}, "/marketing/host", ""},
        PrecedenceCase{"EnvironmentOverFile",
                       R"({"marketing": {"gameId": 7}})",
                       {{"POPTOWER_SETTING_MARKETING_GAMEID", "42"}},
                       "/marketing/gameId",
                       42},
        PrecedenceCase{"EnvironmentNamesIgnoreCase",
                       nullptr,
                       {{"POPTOWER_SETTING_marketing_Host", "127.0.0.1:9"}},
                       "/marketing/host",
                       "127.0.0.1:9"},
        PrecedenceCase{"EnvironmentNumber",
                       nullptr,
                       {{"POPTOWER_SETTING_AUDIO_VOLUME", "0.25"}},
                       "/audio/volume",
                       0.25},
        PrecedenceCase{"EnvironmentBool",
                       nullptr,
                       {{"POPTOWER_SETTING_AUDIO_MUTED", "TRUE"}},
                       "/audio/muted",
                       true},
        PrecedenceCase{
            "FileIntegerIntoNumber", R"({"audio": {"volume": 1}})", {}, "/audio/volume", 1.0},
        PrecedenceCase{"ShortcutOverFile",
                       R"({"backend": {"url": "http://127.0.0.1:1"}})",
                       {{"POPTOWER_BACKEND_URL", "http://127.0.0.1:2"}},
                       "/backend/url",
                       "http://127.0.0.1:2"},
        PrecedenceCase{"LongFormOverShortcut",
                       nullptr,
                       {{"POPTOWER_BACKEND_URL", "http://127.0.0.1:2"},
                        {"POPTOWER_SETTING_BACKEND_URL", "http://127.0.0.1:3"}},
                       "/backend/url",
                       "http://127.0.0.1:3"},
        PrecedenceCase{"OtherVariablesIgnored",
                       nullptr,
                       {{"POPTOWER_DATA_DIR", "/x"}, {"HOME", "/root"}},
                       "/backend/url",
                       ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of input that Load must refuse, either in the override file or in the environment.
struct BadCase {
    const char* name;
    const char* overrideFile;
    std::map<std::string, std::string> environment;
    // Fragments that must all occur in the error, in whatever order, so the wording around them
    // can change freely.
    std::vector<std::string> messageHas;
};

class SettingsErrors : public ::testing::TestWithParam<BadCase> {};

// The defaults are valid in every row, so the failure has to come from the override text or the
// variable. The message must point to the source or the setting at fault without quoting the
// rejected value.
TEST_P(SettingsErrors, FailWithAMessageThatNamesTheCauseButNoSecret) {
    testsupport::TempDir dir;
    SettingsSources sources;
    sources.defaultsFile = Write(dir, "settings.json", kDefaults);
    if (GetParam().overrideFile != nullptr) {
        sources.overrideFile = Write(dir, "mine.json", GetParam().overrideFile);
    }
    sources.environment = GetParam().environment;
    std::string error;
    EXPECT_FALSE(Settings::Load(sources, &error));
    for (const auto& part : GetParam().messageHas) {
        EXPECT_NE(error.find(part), std::string::npos) << error << "\n lacks: " << part;
    }
    // Many rows plant this marker as the bad value or next to it. Rows without it pass this check
    // trivially.
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsErrors,
    ::testing::Values(
        BadCase{"NotJson",
                "{\n  \"weather\": {\"apiKey\": \"hunter2\",,}\n}",
                {},
                {"mine.json", "not valid JSON", "line 2"}},
        BadCase{"NotAnObject", "[1, 2]", {}, {"mine.json", "JSON object"}},
        BadCase{"UnknownSetting",
                R"({"backend": {"adress": "x"}})",
                {},
                {"mine.json", "unknown setting 'backend.adress'"}},
        BadCase{
            "WrongType", R"({"weather": {"apiKey": 12}})", {}, {"'weather.apiKey' must be text"}},
        BadCase{"FractionForInteger",
                R"({"marketing": {"gameId": 1.5}})",
                {},
                {"'marketing.gameId' must be a whole number"}},
        BadCase{
            "ValueForGroup", R"({"marketing": "hunter2"})", {}, {"'marketing' must be an object"}},
        BadCase{"BadAdUnit",
                R"({"ads": {"rewardedUnitId": "hunter2"}})",
                {},
                {"ads.rewardedUnitId", "32 hexadecimal"}},
        BadCase{"UnknownVariable",
                nullptr,
                {{"POPTOWER_SETTING_WEATHER_APIKEYS", "hunter2"}},
                {"POPTOWER_SETTING_WEATHER_APIKEYS", "names no setting"}},
        BadCase{"VariableForGroup",
                nullptr,
                {{"POPTOWER_SETTING_WEATHER", "hunter2"}},
                {"POPTOWER_SETTING_WEATHER", "group"}},
        BadCase{"VariableNotAnInteger",
                nullptr,
                {{"POPTOWER_SETTING_MARKETING_GAMEID", "12hunter2"}},
                {"POPTOWER_SETTING_MARKETING_GAMEID", "marketing.gameId", "whole number"}},
        BadCase{"VariableNotABool",
                nullptr,
                {{"POPTOWER_SETTING_AUDIO_MUTED", "hunter2"}},
                {"audio.muted", "true or false"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, MissingFilesAreErrors) {
    testsupport::TempDir dir;
    SettingsSources sources;
    sources.defaultsFile = dir.path() / "none.json";
    std::string error;
    EXPECT_FALSE(Settings::Load(sources, &error));
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;

    // With the defaults in place, the override is the one file missing. An override that is named
    // but absent is an error and does not fall back to the defaults.
    sources.defaultsFile = Write(dir, "settings.json", kDefaults);
    sources.overrideFile = dir.path() / "typo.json";
    EXPECT_FALSE(Settings::Load(sources, &error));
    // The string still holds the first failure's message, so this passes only if the second Load
    // writes its own.
    EXPECT_NE(error.find("typo.json"), std::string::npos) << error;
}

// Runs argument lists through FromProcess and checks which override file it picks, or that it
// refuses the list.
TEST(Settings, CommandLineNamesTheOverrideFile) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> file;
        bool ok;
    };
    // Both spellings are accepted, "--settings a.json" and "--settings=b.json", and another option
    // such as --headless is passed over. Giving the option without a value, or with an empty one,
    // is an error rather than a request for no override.
    const Case cases[] = {
        {{"poptower"}, std::nullopt, true},
        {{"poptower", "--settings", "a.json"}, "a.json", true},
        {{"poptower", "--headless", "--settings=b.json"}, "b.json", true},
        {{"poptower", "--settings"}, std::nullopt, false},
        {{"poptower", "--settings="}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto sources =
            SettingsSources::FromProcess(static_cast<int>(c.args.size()), c.args.data(), &error);
        // This has to be an ASSERT: with a wrong outcome the branches below would check the wrong
        // thing.
        ASSERT_EQ(sources.has_value(), c.ok) << c.args.back() << ": " << error;
        if (sources) {
            // Absence turns into empty text on both sides, so one comparison covers rows with and
            // without a file.
            EXPECT_EQ(sources->overrideFile ? sources->overrideFile->string() : std::string(),
                      c.file.value_or(""));
            EXPECT_EQ(sources->defaultsFile.filename(), "settings.json");
        } else {
            EXPECT_NE(error.find("--settings"), std::string::npos);
        }
    }
}

// Redacted gives a tree fit for display: filled-in secrets are masked, while ordinary values such
// as the host stay readable.
TEST(Settings, RedactedMasksSecretsOnly) {
    auto settings = Settings::FromJson({{"weather", {{"apiKey", "hunter2"}, {"host", "127.0.0.1"}}},
                                        {"testAccount", {{"email", "a@b.c"}, {"password", "pw"}}},
                                        {"playGames", {{"secretFile", ""}}}},
                                       nullptr);
    ASSERT_TRUE(settings);
    auto shown = settings->Redacted().dump();
    EXPECT_EQ(shown.find("hunter2"), std::string::npos);
    // The quotes restrict the search to pw as a complete JSON string.
    EXPECT_EQ(shown.find("\"pw\""), std::string::npos);
    EXPECT_NE(shown.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(settings->Redacted()["playGames"]["secretFile"], "") << "empty stays visible";
    EXPECT_EQ(settings->WeatherApiKey(), "hunter2") << "the loaded value is untouched";
}

// The committed defaults: every documented setting is present with its type, reachable from
// the environment, and no secret is committed.
TEST(Settings, CommittedDefaultsAreCompleteAndHoldNoSecret) {
    SettingsSources sources;
    sources.defaultsFile = engine::FindResourceFolder() / "settings.json";
    std::string error;
    auto settings = Settings::Load(sources, &error);
    ASSERT_TRUE(settings) << error;

    // Presence is tested apart from the values because getters fall back silently: a missing text
    // setting and an empty one can both read as "".
    for (const char* path :
         {"backend.url", "server.timeZone", "dataFolder", "location.host", "weather.host",
          "weather.apiKey", "marketing.host", "ads.rewardedUnitId", "links.store", "links.facebook",
          "links.youtube", "links.instagram", "links.privacyPolicy", "playGames.accountId",
          "playGames.secretFile", "testAccount.email", "testAccount.password"}) {
        EXPECT_TRUE(settings->Has(path)) << path;
    }
    EXPECT_EQ(settings->BackendUrl(), "");
    EXPECT_EQ(settings->ServerTimeZone(), "UTC");
    EXPECT_EQ(settings->MarketingGameId(), -1);
    // Matches the rule in the BadAdUnit row, which demands 32 hexadecimal digits.
    EXPECT_EQ(settings->RewardedAdUnitId().size(), 32u);
    for (const auto& host :
         {settings->IpLookupHost(), settings->WeatherHost(), settings->MarketingHost()}) {
        EXPECT_EQ(host, "") << "no outside host is contacted by default";
    }
    EXPECT_EQ(settings->WeatherApiKey(), "");
    EXPECT_EQ(settings->TestAccountEmail(), "");
    EXPECT_EQ(settings->TestAccountPassword(), "");

    // Names without "_", so POPTOWER_SETTING_<A>_<B> can reach every one of them.
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& node, const std::string& prefix) {
            for (const auto& [key, child] : node.items()) {
                // Checked before descending, so group names are covered as well as the settings
                // inside them. An underscore in a name could not be told from the one that
                // separates the parts of a variable name.
                EXPECT_EQ(key.find('_'), std::string::npos) << prefix << key;
                if (child.is_object()) {
                    walk(child, prefix + key + ".");
                }
            }
        };
    walk(settings->Tree(), "");
}

// Getters do not throw on a mismatch but return the caller's default. The one conversion allowed
// here is integer to floating point: 3 reads as 3.0, but 0.5 is not cut to an int and 3 is not
// turned into text.
TEST(Settings, GettersFallBackOnAbsentOrOtherTypes) {
    auto settings =
        Settings::FromJson({{"a", {{"n", 3}, {"s", "x"}, {"f", 0.5}, {"b", true}}}}, nullptr);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetInt("a.n", -1), 3);
    EXPECT_EQ(settings->GetInt("a.s", -1), -1);
    EXPECT_EQ(settings->GetInt("a.f", -1), -1);
    EXPECT_EQ(settings->GetDouble("a.n", -1), 3.0);
    EXPECT_EQ(settings->GetString("a.n", "d"), "d");
    EXPECT_EQ(settings->GetString("a.missing", "d"), "d");
    // The path goes on below a text value, where there is nothing to descend into, so the default
    // is returned.
    EXPECT_EQ(settings->GetString("a.s.deeper", "d"), "d");
    EXPECT_TRUE(settings->GetBool("a.b"));
    EXPECT_FALSE(settings->Has("a.x"));
    EXPECT_EQ(Settings().MarketingGameId(), -1) << "unset without any file";
}

} // namespace
