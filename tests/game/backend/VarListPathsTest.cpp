/*
 * Checks the strings and numbers VarList computes on demand: database paths under the signed-in
 * user, the heart cap and the weather request URLs. The fixture puts the core and auth components
 * on one object, links them and feeds in a made-up user, after which a table of path builders is
 * compared with literal texts. The heart and weather tests need no user; they install reader
 * callbacks and endpoints instead. Those readers and endpoints are static state of VarList that
 * outlives a test, so they are cleared when a test ends.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/backend/firebase/FirebaseAuthManager.h"
#include "game/backend/firebase/FirebaseCoreManager.h"
#include "game/core/VarList.h"
#include "services/cloud/DataPath.h"

namespace {

using Builder = std::string (*)();

// A row holds a pointer to the builder rather than a finished string, so the path is built only
// when a test calls it. That lets one constant table serve both the signed-in and the signed-out
// test.
struct PathCase {
    const char* name;
    Builder build;
    // An empty text means the user node itself, "users/Qm3x" with no trailing slash; nullptr marks
    // the one row that does not lie under "users" at all.
    const char* afterUid; // what follows "users/<uid>"
};

// The texts are compared character by character, so the doubled slashes in the nested rows, such
// as "/dailySale//list/", are part of what is expected. A builder that collapsed them would fail
// here although the place it names is the same.
const PathCase kUserPaths[] = {
    {"uid", VarList::FBDBUidPath, ""},
    {"name", VarList::FBDBNamePath, "/name/"},
    {"tutorial", VarList::FBDBIsCompletedTutorialPath, "/isCompletedTutorial/"},
    {"first mission", VarList::FBDBIsCompletedFirstMissionPath, "/isCompletedFirstMission/"},
    {"vip", VarList::FBDBIsActiveVip, "/isActiveVip/"},
    {"best score", VarList::FBDBestScorePath, "/bestScore/"},
    {"reward score", VarList::FBDBGainedRewardScorePath, "/gainedRewardScore/"},
    {"last login", VarList::FBDBLastLoginPath, "/lastLogin/"},
    {"achievement", VarList::FBDBAchievementPath, "/achievement/"},
    {"coin", VarList::FBDBHaveCoinPath, "/coin/"},
    {"gem", VarList::FBDBHaveGemPath, "/gem/"},
    {"heart", VarList::FBDBHaveHeartPath, "/heart/"},
    {"key", VarList::FBDBHaveKeyPath, "/key/"},
    {"creating heart", VarList::FBDBCreatingHeartNowPath, "/creatingHeartNow/"},
    {"heart complete", VarList::FBDBCreateHeartCompleteTimePath, "/createHeartCompleteTime/"},
    {"free heart update", VarList::FBDBFreeHeartLastUpdatePath, "/freeHeartLastUpdate/"},
    {"free heart count", VarList::FBDBFreeHeartRemainCountPath, "/freeHeartRemainCount/"},
    {"inventory", VarList::FBDBInventoryPath, "/inventory/"},
    {"daily achievement", VarList::FBDBDailyAchievementPath, "/dailyAchievement/"},
    {"daily achievement list", VarList::FBDBDailyAchievementListPath, "/dailyAchievement//list/"},
    {"daily achievement refresh", VarList::FBDBDailyAchievementIsRefeshPath,
     "/dailyAchievement//isRefresh/"},
    {"daily achievement time", VarList::FBDBDailyAchievementUpdateTimePath,
     "/dailyAchievement//updateTime/"},
    {"country reward", VarList::FBDBGainedCountryRewardTimePath, "/gainedCountryRewardTime/"},
    {"extra items", VarList::FBDBAddInGameItemsPath, "/addInGameItems/"},
    {"tower", VarList::FBDBTowerPath, "/building/"},
    {"grid", VarList::FBDBAlreadyCreatedGridPath, "/alreadyCreatedGrid/"},
    {"daily sale", VarList::FBDBDailySalePath, "/dailySale/"},
    {"daily sale list", VarList::FBDBDailySaleListPath, "/dailySale//list/"},
    {"daily sale refresh", VarList::FBDBDailySaleIsRefeshPath, "/dailySale//isRefresh/"},
    {"daily sale time", VarList::FBDBDailySaleUpdateTimePath, "/dailySale//updateTime/"},
    {"daily product", VarList::FBDBDailyProductPath, "/dailyProduct/"},
    {"daily product type", VarList::FBDBDailyProductTypePath, "/dailyProduct//type/"},
    {"daily product time", VarList::FBDBDailyProductUpdateTimePath, "/dailyProduct//updateTime/"},
    {"daily product buy", VarList::FBDBDailyProductLastBuyPath, "/dailyProduct//lastBuy/"},
    {"daily list time", VarList::FBDBDailyListUpdateTimePath, "/dailyListLastUpdateTime/"},
    {"daily achievement refresh time", VarList::FBDBDailyAchievementRefreshTimePath,
     "/dailyAchievementRefreshTime/"},
    {"own ranking entry", VarList::FBDBRakingPath, nullptr},
};

class VarListPathsTest : public ::testing::Test {
protected:
    // The auth manager is linked to the core by hand before the first frame runs, so anything the
    // components do in that frame already finds the link. The step has zero length and moves no
    // time.
    void SetUp() override {
        auto* go = engine::GameObject::Create("Backend");
        core = go->AddComponent<FirebaseCoreManager>();
        auth = go->AddComponent<FirebaseAuthManager>();
        core->authManager = auth;
        driver.Step(0);
    }
    // Some tests install readers that capture their own locals by reference. Left in place they
    // would point into a finished test, so they must go before the next one starts.
    void TearDown() override {
        VarList::SetIsActiveVipReader(nullptr);
        VarList::SetLocationReader(nullptr);
        VarList::SetEndpoints({});
    }
    // Hands the user straight to the success handler, so no cloud request is made and the uid is
    // known at once. Calling it again without signing out replaces the user.
    void SignIn(const std::string& uid) {
        cloud::User user;
        user.uid = uid;
        auth->SignInSuccess(user, FirebaseAuthManager::eSignInType::Anonymous, nullptr);
        driver.Step(0);
    }
    engine::Driver driver;
    FirebaseCoreManager* core = nullptr;
    FirebaseAuthManager* auth = nullptr;
};

TEST_F(VarListPathsTest, UserPathsFollowTheSignedInUserAtEveryRead) {
    SignIn("Qm3x");
    EXPECT_EQ(VarList::GetUid(), "Qm3x");
    for (const PathCase& c : kUserPaths) {
        SCOPED_TRACE(c.name);
        // For the coin row this gives "users/Qm3x" + "/coin/" = "users/Qm3x/coin/"; the row with
        // nullptr expects "ranking/Qm3x", without a trailing slash.
        std::string expected =
            c.afterUid ? std::string("users/Qm3x") + c.afterUid : std::string("ranking/Qm3x");
        EXPECT_EQ(c.build(), expected);
    }
    // A doubled separator names the same place as a single one.
    EXPECT_EQ(cloud::datapath::Split(VarList::FBDBDailyAchievementListPath()),
              (cloud::datapath::Segments{"users", "Qm3x", "dailyAchievement", "list"}));

    SignIn("other");
    EXPECT_EQ(VarList::FBDBHaveCoinPath(), "users/other/coin/") << "nothing is cached";
}

// A path such as "users//coin/" built from an empty uid would name a wrong place in the database,
// so the builders must give an empty string that callers can recognise.
TEST_F(VarListPathsTest, WithNobodySignedInEveryUserPathIsEmpty) {
    // The order matters: the second pass destroys the core for good, so the pass that needs it has
    // to come first.
    for (bool coreExists : {true, false}) {
        SCOPED_TRACE(coreExists ? "core, nobody signed in" : "no core");
        if (!coreExists) {
            engine::DestroyImmediate(core);
            driver.Step(0);
        }
        EXPECT_EQ(VarList::GetUid(), "");
        for (const PathCase& c : kUserPaths) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.build(), "");
        }
    }
    // These three are plain constants rather than builders and carry no uid, so they stay usable
    // with nobody signed in and even without a core.
    EXPECT_STREQ(VarList::FBDBLoadRankingPath, "ranking");
    EXPECT_STREQ(VarList::FBDBLoadCountryRankingPath, "countryRanking");
    EXPECT_STREQ(VarList::FBDBLoadCountryScorePath, "countryScore");
}

TEST_F(VarListPathsTest, HeartCapFollowsTheVipFlagAtEveryRead) {
    EXPECT_EQ(VarList::maxHeartCount(), 5);
    bool vip = false;
    // The reader captures the flag by reference, so changing the variable below is enough to
    // change the cap from 5 to 7 without registering anything again.
    VarList::SetIsActiveVipReader([&] { return vip; });
    EXPECT_EQ(VarList::maxHeartCount(), 5);
    vip = true; // the VIP package is bought
    EXPECT_EQ(VarList::maxHeartCount(), 7);
}

TEST_F(VarListPathsTest, WeatherRequestsCarryTheLocationAsPlainText) {
    EXPECT_EQ(VarList::GetWeatherMapUrlCityCoordinateParameter(), "") << "no weather host";
    // The third and fourth fields are the weather host and its key, as the expected URLs show; the
    // host already ends with the slash that precedes "data".
    VarList::SetEndpoints({"", "", "http://127.0.0.1:9000/", "0123456789abcdef0123456789abcdef"});
    struct Case {
        double lat, lon;
        const char* query;
    };
    // The numbers must come out in plain decimals without padding: 12 stays "12", and 0.00001 must
    // not turn into "1e-05" as default stream formatting would write it.
    for (const Case& c :
         {Case{37.5665, 126.978, "lat=37.5665&lon=126.978"},
          Case{-33.8688, 151.2093, "lat=-33.8688&lon=151.2093"},
          Case{0.00001, 0, "lat=0.00001&lon=0"}, Case{12, -0.5, "lat=12&lon=-0.5"}}) {
        SCOPED_TRACE(c.query);
        VarList::SetLocationReader([&] { return VarList::Location{c.lat, c.lon, "Seoul"}; });
        EXPECT_EQ(VarList::GetWeatherMapUrlCityCoordinateParameter(),
                  std::string("http://127.0.0.1:9000/data/2.5/weather?") + c.query +
                      "&appid=0123456789abcdef0123456789abcdef");
    }
    // The city name has to be percent-encoded: the space becomes %20, "&" becomes %26 and "="
    // becomes %3D. Unencoded, "&units=x" would end the name and add a parameter of its own to the
    // query.
    VarList::SetLocationReader([] { return VarList::Location{0, 0, "New York&units=x"}; });
    EXPECT_EQ(VarList::GetWeatherMapUrlCityNameParameter(),
              "http://127.0.0.1:9000/data/2.5/weather?q=New%20York%26units%3Dx"
              "&appid=0123456789abcdef0123456789abcdef");
}

} // namespace
