/*
 * Checks how the promotion service's JSON becomes stored data, how version rules decide on a
 * forced update, and when an interstitial may be shown. The answer is split by key: the promotion,
 * the badge pool and the extra data are held for reading, while the interval goes to the
 * interstitial component, which also saves it as a preference. Values of the wrong type are
 * treated as absent, and what that means differs by key, since some are reset and others keep
 * their earlier value. Held results last across calls, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/marketing/morvane/Interstitial.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/PromotionData.h"
#include "support/TempDir.h"

namespace {

using namespace Morvane;
using nlohmann::json;

class PromotionDataTest : public ::testing::Test {
public:
    testsupport::TempDir temp;
    engine::Driver driver;
    Interstitial* interstitial = nullptr;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        engine::Services::UsePersistentDataFolder(temp.path());
        // Created before any data is set, because the answer's interval is checked on this
        // component.
        interstitial = engine::GameObject::Create("Interstitial")->AddComponent<Interstitial>();
    }
};

TEST(ParseVersion, Table) {
    struct Case {
        const char* text;
        int value;
    };
    // Each further part multiplies the value so far by 1000, so "1.2.3" gives 1 * 1000000 + 2 *
    // 1000 + 3 = 1002003. The number of parts matters: "1.2" is 1002, far below "1.2.0" at
    // 1002000. The largest result is 2147483647, and anything above it gives -1, as do empty
    // parts, signs, spaces and letters.
    for (Case c : {Case{"1.2.3", 1002003},
                   {"1.2", 1002},
                   {"7", 7},
                   {"0.0.0", 0},
                   {"2147.483.647", 2147483647},
                   {"2147.483.648", -1},
                   {"1.2.3.4", 1002003004},
                   {"99.999.999.999", -1},
                   {"1.2.x", -1},
                   {"1..2", -1},
                   {"", -1},
                   {"1.2.", -1},
                   {"-1.2", -1},
                   {"+1.2", -1},
                   {" 1.2", -1},
                   {"99999999999", -1},
                   {"1.99999999999999999999", -1}})
        EXPECT_EQ(PromotionData::parseVersion(c.text), c.value) << c.text;
}

TEST_F(PromotionDataTest, SetDataReadsEachKeyAndTreatsWrongTypesAsMissing) {
    PromotionData::setData(json::parse(R"({
        "badgePool": [{"gameId": 201, "iconUrl": "https://cdn/b1.png", "storeUrl": "https://s/1"},
                      {"gameId": "202", "iconUrl": 5}],
        "cp": {"gameId": 101.9, "type": "slide", "resourceUrls": ["https://cdn/a", "https://cdn/b"],
               "storeUrl": "https://s/101", "rid": 7},
        "interstitialInterval": 30.9,
        "extraData": {"event": "spring"}})"));
    // This reference is kept on purpose. The checks after the second answer read through it, so
    // the promotion has to be reset in place and not replaced by another object.
    const auto& cp = PromotionData::crossPromotionData();
    // Fractions are cut off, not rounded: 101.9 reads as 101 and the interval of 30.9 as 30.
    EXPECT_EQ(cp.gameId, 101);
    EXPECT_EQ(cp.type, PromotionType::SLIDE);
    EXPECT_EQ(cp.resourceUrl, (std::vector<std::string>{"https://cdn/a", "https://cdn/b"}));
    EXPECT_EQ(cp.storeUrl, "https://s/101");
    EXPECT_EQ(cp.rId, 7);
    ASSERT_EQ(PromotionData::badgePool().size(), 2u);
    EXPECT_EQ(PromotionData::badgePool()[0].iconUrl, "https://cdn/b1.png");
    EXPECT_EQ(PromotionData::badgePool()[1].gameId, 0) << "a text game id reads as missing";
    EXPECT_EQ(PromotionData::badgePool()[1].iconUrl, "");
    EXPECT_EQ(interstitial->Interval(), 30);
    EXPECT_EQ(engine::Preferences::GetInt(Interstitial::PREF_LAST_INTERVAL_FROM_SERVER), 30);
    EXPECT_EQ(PromotionData::extraData(), json({{"event", "spring"}}));
    EXPECT_FALSE(PromotionData::isPromotionDataNull());

    // Another answer: no pool keeps the earlier one; the promotion is reset first, so values
    // of the wrong type or beyond 32 bits read as 0, an unknown type as IMAGE.
    PromotionData::setData(json::parse(R"({
        "cp": {"gameId": 4294967296, "type": "video", "rid": "7", "storeUrl": 3},
        "interstitialInterval": "60", "extraData": [1]})"));
    // The pool is replaced only by an answer that brings a filled one, unlike the promotion, which
    // starts from empty values each time.
    EXPECT_EQ(PromotionData::badgePool().size(), 2u);
    EXPECT_EQ(cp.gameId, 0);
    EXPECT_EQ(cp.type, PromotionType::IMAGE);
    EXPECT_TRUE(cp.resourceUrl.empty());
    EXPECT_EQ(cp.storeUrl, "");
    EXPECT_EQ(cp.rId, 0);
    EXPECT_EQ(interstitial->Interval(), 30) << "a text interval is no interval";
    // An array is not accepted as extra data, so the object from the first answer stays.
    EXPECT_EQ(PromotionData::extraData(), json({{"event", "spring"}}));
    // A "cp" object counts as a promotion even if none of its values could be used. Only the lack
    // of such an object makes it null.
    EXPECT_FALSE(PromotionData::isPromotionDataNull());

    // No "cp", or a "cp" that is not an object: no promotion. An empty pool keeps the old one.
    for (const char* answer : {R"({"badgePool": []})", R"({"cp": [1]})", R"({"cp": "x"})"}) {
        PromotionData::setData(json::parse(answer));
        EXPECT_TRUE(PromotionData::isPromotionDataNull()) << answer;
        EXPECT_EQ(PromotionData::badgePool().size(), 2u) << answer;
    }
}

TEST_F(PromotionDataTest, ForceUpdateRuleTable) {
    struct Case {
        const char* name;
        const char* app;
        json answer;
        // Null means that nothing has been decided yet, which differs from a decision of false.
        json before; // the result held before this answer
        json after;
    };
    const json yes = {{"isUpdate", true}};
    const json no = {{"isUpdate", false}};
    // The less rule asks for an update when the app's number is at most the target's: 1002003
    // against 1002003 does, 1002004 does not. The list rule reads its pieces from left to right,
    // so "x" stops it before the matching 1.2.3 is reached. A status of 4294967297 would wrap to 1
    // in 32 bits and switch the rule on, so it has to read as 0, and then the result is false and
    // not undecided.
    const std::vector<Case> cases = {
        {"equal version counts for the less rule",
         "1.2.3",
         {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", "1.2.3"}},
         nullptr,
         yes},
        {"newer app passes the less rule",
         "1.2.4",
         {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", "1.2.3"}},
         nullptr,
         no},
        {"listed version",
         "1.2.3",
         {{"fuVersion", 1}, {"fuStatus", 1}, {"fuTargetVersion", "1.2.0,1.2.3"}},
         nullptr,
         yes},
        {"bad piece stops the rule, earlier value kept",
         "1.2.3",
         {{"fuVersion", 1}, {"fuStatus", 1}, {"fuTargetVersion", "1.2.0,x,1.2.3"}},
         no,
         no},
        {"bad piece leaves nothing decided",
         "1.2.3",
         {{"fuVersion", 1}, {"fuStatus", 1}, {"fuTargetVersion", "1.2.0,x,1.2.3"}},
         nullptr,
         nullptr},
        {"both statuses: only the less rule decides",
         "1.2.3",
         {{"fuVersion", 1},
          {"fuStatus", 1},
          {"fuTargetVersion", "1.2.3"},
          {"fuLessStatus", 1},
          {"fuLessTargetVersion", "1.0.0"}},
         nullptr,
         no},
        {"no fuVersion: untouched",
         "1.2.3",
         {{"fuLessStatus", 1}, {"fuLessTargetVersion", "9.9.9"}},
         nullptr,
         nullptr},
        {"unparsable app version",
         "1.2-beta",
         {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", "9.9.9"}},
         nullptr,
         nullptr},
        {"unparsable less target",
         "1.2.3",
         {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", "9.x"}},
         nullptr,
         nullptr},
        {"status of the wrong type reads as 0",
         "1.2.3",
         {{"fuVersion", 1}, {"fuLessStatus", "1"}, {"fuLessTargetVersion", "9.9.9"}},
         nullptr,
         no},
        {"huge status reads as 0",
         "1.2.3",
         {{"fuVersion", 1}, {"fuLessStatus", 4294967297LL}, {"fuLessTargetVersion", "9.9.9"}},
         nullptr,
         no},
    };
    for (const Case& c : cases) {
        engine::Driver fresh; // each case starts with its own held result
        // The earlier result is produced by a real rule: version 1.0.0 is 1000000, above the
        // target 0.0.1 at 1, which gives false. A row's "before" can therefore only be null or the
        // false result.
        if (!c.before.is_null())
            PromotionData::applyForceUpdateRule(
                {{"fuVersion", 1}, {"fuLessStatus", 1}, {"fuLessTargetVersion", "0.0.1"}}, "1.0.0");
        PromotionData::applyForceUpdateRule(c.answer, c.app);
        EXPECT_EQ(PromotionData::forceUpdate(), c.after) << c.name;
    }
}

TEST_F(PromotionDataTest, InterstitialPacingOnTheInjectedClock) {
    EXPECT_EQ(interstitial->Interval(), 111) << "default without a stored interval";
    interstitial->SetInterval(10);
    // The steps of 9.5 and 0.5 add up to exactly 10 without rounding, so this shows that reaching
    // the interval is enough and that it need not be exceeded.
    driver.Step(9.5);
    EXPECT_FALSE(interstitial->isShowable());
    driver.Step(0.5);
    EXPECT_TRUE(interstitial->isShowable());
    interstitial->stampLastShowTime();
    EXPECT_FALSE(interstitial->isShowable());

    // No time has passed since the stamp, so this setting has to override the wait.
    interstitial->SetInterval(Interstitial::EVERYTIME);
    EXPECT_TRUE(interstitial->isShowable());
    interstitial->SetInterval(Interstitial::NOT_SHOW);
    driver.Step(1000);
    EXPECT_FALSE(interstitial->isShowable());
    // The two questions differ: enough time can have passed while showing is still switched off,
    // so callers cannot swap one method for the other.
    EXPECT_TRUE(interstitial->isTimeToShow());

    interstitial->SetInterval(-2);
    // A value below the valid range is logged and stored as -1 instead of being ignored, which
    // would have left the previous setting in place.
    EXPECT_EQ(interstitial->Interval(), -1);
    EXPECT_TRUE(Debug::CaptureContains("[MORVANE] E : Interstitial interval has NOT valid range."));

    // The interval survives a launch; the last show time does not.
    auto* next = engine::GameObject::Create("Next")->AddComponent<Interstitial>();
    // A second component stands in for the next launch and reads the interval from the preferences
    // instead of starting with the default of 111.
    EXPECT_EQ(next->Interval(), -1);
}

} // namespace
